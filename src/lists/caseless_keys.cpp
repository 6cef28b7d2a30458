#include "lists/caseless_keys.h"

#include <unicode/ucnv.h>
#include <unicode/ucol.h>
#include <unicode/uscript.h>
#include <unicode/uset.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "common/codepage.h"

namespace sarvex {
namespace {

static_assert(std::is_same_v<UChar, char16_t>);

struct CollatorCloser {
  void operator()(UCollator* c) const { ucol_close(c); }
};
struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
struct SetCloser {
  void operator()(USet* s) const { uset_close(s); }
};

// One collator per thread: opening one costs far more than ranking a short list.
const UCollator* ListCollator() {
  thread_local std::unique_ptr<UCollator, CollatorCloser> collator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCollator, CollatorCloser> c(ucol_open("zh_CN", &status));
    if (U_FAILURE(status)) throw std::runtime_error("ICU has no zh_CN collation");
    ucol_setStrength(c.get(), UCOL_TERTIARY);
    const int32_t scripts[] = {USCRIPT_LATIN, USCRIPT_HAN};
    ucol_setReorderCodes(c.get(), scripts, 2, &status);
    if (U_FAILURE(status)) throw std::runtime_error("cannot order Latin before Han");
    return c;
  }();
  return collator.get();
}

UConverter* GbkDecoder() {
  thread_local std::unique_ptr<UConverter, ConverterCloser> converter = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterCloser> c(ucnv_open("GBK", &status));
    if (U_FAILURE(status)) throw std::runtime_error("ICU has no GBK converter");
    return c;
  }();
  return converter.get();
}

// GBK -> case-folded UTF-16 into reused buffers; plain ASCII is widened and
// folded without ICU.
void DecodeFoldedGbk(std::string_view gbk, std::vector<UChar>& out, std::vector<UChar>& scratch) {
  out.resize(gbk.size() + 1);
  std::size_t i = 0;
  for (; i < gbk.size() && static_cast<unsigned char>(gbk[i]) < 0x80; ++i) {
    const char c = gbk[i];
    out[i] = static_cast<UChar>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  if (i == gbk.size()) {
    out.resize(i);
    return;
  }
  UConverter* conv = GbkDecoder();
  ucnv_resetToUnicode(conv);
  UErrorCode status = U_ZERO_ERROR;
  scratch.resize(gbk.size() + 1);
  const int32_t n = ucnv_toUChars(conv, scratch.data(), static_cast<int32_t>(scratch.size()),
                                  gbk.data() + i, static_cast<int32_t>(gbk.size() - i), &status);
  if (U_FAILURE(status)) {
    out.resize(i);
    return;
  }
  // Folding may lengthen the text (ß becomes ss): at most three units per unit.
  out.resize(i + 3 * static_cast<std::size_t>(n) + 1);
  const int32_t folded = u_strFoldCase(out.data() + i, static_cast<int32_t>(out.size() - i),
                                       scratch.data(), n, U_FOLD_CASE_DEFAULT, &status);
  out.resize(U_SUCCESS(status) ? i + static_cast<std::size_t>(folded) : i);
}

// The sort key of a folded text into `key`, which grows as needed; its length.
std::size_t SortKeyInto(const std::vector<UChar>& text, std::vector<std::uint8_t>& key) {
  const auto make = [&] {
    return ucol_getSortKey(ListCollator(), text.data(), static_cast<int32_t>(text.size()),
                           key.data(), static_cast<int32_t>(key.size()));
  };
  int32_t n = make();
  if (n > static_cast<int32_t>(key.size())) {
    key.resize(static_cast<std::size_t>(n));
    n = make();
  }
  return static_cast<std::size_t>(n);
}

std::vector<std::uint8_t> IcuKey(const std::vector<UChar>& text) {
  std::vector<std::uint8_t> key;
  key.resize(SortKeyInto(text, key));
  return key;
}

std::vector<std::uint8_t> IcuKey(std::string_view gbk) {
  std::vector<UChar> text, scratch;
  DecodeFoldedGbk(gbk, text, scratch);
  return IcuKey(text);
}

// Collation keys made without ICU for lines whose every character, folded, is
// one collation element with common secondary and tertiary weights and takes
// part in no contraction: printable ASCII, TAB and most of GBK's Chinese, the
// bulk of harvested lists. The key of such a line is its characters' primary
// bytes followed by what ICU writes after the primary level for a line of that
// many characters. Both parts are taken from ICU's own keys. A character whose
// primary lead byte ICU writes once for a run of such characters (kana, Greek)
// stays out, and the table is used only if it gives ICU's keys for probe lines.
class KeyTable {
 public:
  static constexpr std::size_t kMaxLength = 512;  // characters

  // nullptr when ICU lays out keys in another way. Made once and kept to the
  // end of the program: freed at its exit, after the lists, it would cost the C
  // library a sweep over every small block the lists freed.
  static const KeyTable* Get() {
    static const KeyTable* const table = Build().release();
    return table;
  }

  // The room MakeKey needs.
  std::size_t Capacity() const { return 4 * kMaxLength + longestAfterPrimaries_; }

  // The key of `line` into out[0, Capacity()), its length; 0 when the line has
  // a character outside the table or more than kMaxLength characters.
  std::size_t MakeKey(std::string_view line, std::uint8_t* out) const {
    if (line.size() > 2 * kMaxLength) return 0;
    std::uint8_t* const start = out;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < line.size(); ++characters) {
      const auto b = static_cast<unsigned char>(line[i]);
      Weight w;
      if (b < 0x80) {
        w = singleByte_[b];
        ++i;
      } else if (i + 1 < line.size() && IsLead(b) && IsTrail(line[i + 1])) {
        w = DoubleByte(b, static_cast<unsigned char>(line[i + 1]));
        i += 2;
      } else {
        return 0;
      }
      if (w.length == 0 || characters == kMaxLength) return 0;
      std::memcpy(out, w.bytes, sizeof w.bytes);  // all four: the next weight writes over the rest
      out += w.length;
    }
    const std::vector<std::uint8_t>& rest = afterPrimaries_[characters];
    out = std::copy(rest.begin(), rest.end(), out);
    return static_cast<std::size_t>(out - start);
  }

 private:
  struct Weight {
    std::uint8_t bytes[4] = {};
    std::uint8_t length = 0;  // 0: not in the table
  };

  static constexpr std::uint8_t kLevelSeparator = 0x01;
  static constexpr unsigned kFirstLead = 0x81, kLastLead = 0xFE;
  static constexpr unsigned kFirstTrail = 0x40, kLastTrail = 0xFE;
  static constexpr unsigned kTrails = kLastTrail - kFirstTrail + 1;

  static bool IsLead(unsigned char b) { return b >= kFirstLead && b <= kLastLead; }
  static bool IsTrail(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= kFirstTrail && b <= kLastTrail && b != 0x7F;
  }

  static std::size_t PrimaryLength(const std::vector<std::uint8_t>& key) {
    return static_cast<std::size_t>(std::find(key.begin(), key.end(), kLevelSeparator) -
                                    key.begin());
  }

  static std::unique_ptr<KeyTable> Build() {
    auto table = std::make_unique<KeyTable>();
    if (!table->FindContractions()) return nullptr;
    // What follows the primary bytes of a line of n 'a's. The primary level ends
    // at the first level separator.
    const std::size_t aPrimary = PrimaryLength(IcuKey("a"));
    table->afterPrimaries_.resize(kMaxLength + 1);
    for (std::size_t n = 0; n <= kMaxLength; ++n) {
      const std::vector<std::uint8_t> key = IcuKey(std::string(n, 'a'));
      if (key.size() < n * aPrimary) return nullptr;
      table->afterPrimaries_[n].assign(key.begin() + static_cast<std::ptrdiff_t>(n * aPrimary),
                                       key.end());
      table->longestAfterPrimaries_ =
          std::max(table->longestAfterPrimaries_, table->afterPrimaries_[n].size());
    }
    for (int c = 0; c < 0x80; ++c) table->singleByte_[c] = table->Measure(std::string(1, char(c)));
    table->doubleByte_ = std::make_unique<std::atomic<std::uint64_t>[]>(
        (kLastLead - kFirstLead + 1) * kTrails);
    // Lines mixing every kind of weight, each as long as the table goes.
    std::string all;
    for (int c = 0x20; c < 0x7F; ++c) all += static_cast<char>(c);
    const std::string probes[] = {"",
                                  "\t",
                                  "Http://WWW.Example.com/a?b=1&c=2#x",
                                  "sales@qq.com",
                                  "+86 (0571) 8888-7777",
                                  all,
                                  all + "\t" + all,
                                  std::string(kMaxLength, 'z'),
                                  std::string(kMaxLength, '/'),
                                  Gbk("北京科技sina12有限公司 电话:012-12345678"),
                                  Gbk("张三@qq.com 丂龘齄"),
                                  Gbk("http://www.中国.com/路径?查询=值&a=1")};
    std::vector<std::uint8_t> made(table->Capacity());
    for (const std::string& probe : probes) {
      const std::size_t n = table->MakeKey(probe, made.data());
      made.resize(n);
      if (made != IcuKey(probe)) return nullptr;
      made.resize(table->Capacity());
    }
    return table;
  }

  // Marks the characters outside ASCII that take part in a contraction or follow
  // a prefix (L·, あー): a line holding one goes to ICU. Every contraction has
  // one, or the table is not used.
  bool FindContractions() {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<USet, SetCloser> set(uset_openEmpty());
    ucol_getContractionsAndExpansions(ListCollator(), set.get(), nullptr, true, &status);
    if (U_FAILURE(status)) return false;
    inContraction_.assign(0x10000, false);
    for (int32_t item = 0; item < uset_getItemCount(set.get()); ++item) {
      UChar text[64];
      UChar32 first = 0, last = 0;
      const int32_t n = uset_getItem(set.get(), item, &first, &last, text, 64, &status);
      if (U_FAILURE(status) || n == 0) return false;  // too long, or a range of characters
      bool marked = false;
      for (int32_t k = 0; k < n; ++k) {
        if (text[k] >= 0x80) inContraction_[text[k]] = marked = true;
      }
      if (!marked) return false;
    }
    return true;
  }

  // The weight of one character given in GBK, from ICU's keys of it alone and
  // twice in a row.
  Weight Measure(std::string_view gbk) const {
    std::vector<UChar> text, scratch;
    DecodeFoldedGbk(gbk, text, scratch);
    if (text.size() != 1 || inContraction_[text[0]]) return {};
    const std::vector<std::uint8_t> one = IcuKey(text);
    const std::size_t length = PrimaryLength(one);
    const std::vector<std::uint8_t>& afterOne = afterPrimaries_[1];
    if (length == 0 || length > 4 ||
        !std::equal(one.begin() + static_cast<std::ptrdiff_t>(length), one.end(),
                    afterOne.begin(), afterOne.end())) {
      return {};
    }
    std::vector<std::uint8_t> twice(one.begin(), one.begin() + static_cast<std::ptrdiff_t>(length));
    twice.insert(twice.end(), twice.begin(), twice.end());
    twice.insert(twice.end(), afterPrimaries_[2].begin(), afterPrimaries_[2].end());
    text.push_back(text[0]);
    if (IcuKey(text) != twice) return {};
    Weight w;
    w.length = static_cast<std::uint8_t>(length);
    std::copy(one.begin(), one.begin() + static_cast<std::ptrdiff_t>(length), w.bytes);
    return w;
  }

  // A double-byte character's weight, measured the first time a line holds it:
  // lists hold few of GBK's 24,000. Threads may measure one at the same time;
  // they find the same.
  Weight DoubleByte(unsigned char lead, unsigned char trail) const {
    std::atomic<std::uint64_t>& slot = doubleByte_[(lead - kFirstLead) * kTrails + (trail - kFirstTrail)];
    std::uint64_t packed = slot.load(std::memory_order_relaxed);
    if (packed == 0) {
      const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      const Weight w = Measure(std::string_view(bytes, 2));
      packed = 1u + w.length;  // never 0
      for (std::size_t b = 0; b < 4; ++b) packed |= std::uint64_t{w.bytes[b]} << (8 * (b + 1));
      slot.store(packed, std::memory_order_relaxed);
    }
    Weight w;
    w.length = static_cast<std::uint8_t>((packed & 0xFF) - 1);
    for (std::size_t b = 0; b < 4; ++b) w.bytes[b] = static_cast<std::uint8_t>(packed >> (8 * (b + 1)));
    return w;
  }

  std::array<Weight, 0x80> singleByte_{};
  std::vector<std::vector<std::uint8_t>> afterPrimaries_;  // by number of characters
  std::size_t longestAfterPrimaries_ = 0;
  std::vector<bool> inContraction_;                       // by UTF-16 unit
  // 0: not measured yet; else 1 + length in the low byte, the bytes above it.
  std::unique_ptr<std::atomic<std::uint64_t>[]> doubleByte_;
};

}  // namespace

CaselessKeyMaker::CaselessKeyMaker() {
  const KeyTable* table = KeyTable::Get();
  key_.resize(table ? table->Capacity() : 256);
}

std::span<const std::uint8_t> CaselessKeyMaker::KeyOf(std::string_view line) {
  if (const KeyTable* table = KeyTable::Get()) {
    if (const std::size_t n = table->MakeKey(line, key_.data())) return {key_.data(), n};
  }
  DecodeFoldedGbk(line, text_, scratch_);
  const std::size_t n = SortKeyInto(text_, key_);
  return {key_.data(), n};
}

}  // namespace sarvex
