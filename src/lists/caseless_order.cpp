#include "lists/caseless_order.h"

#include <unicode/ucnv.h>
#include <unicode/ucol.h>
#include <unicode/uscript.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "common/byte_arena.h"
#include "common/event_pump.h"

namespace sarvex {
namespace {

struct CollatorCloser {
  void operator()(UCollator* c) const { ucol_close(c); }
};
struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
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

// GBK -> case-folded UTF-16 into reused buffers; plain ASCII, the bulk of
// harvested lines, is widened and folded without ICU.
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

// The sort key of a folded line into `key`, which grows as needed; its length.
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

// Collation keys of lines of printable ASCII and TAB, the bulk of harvested
// lists, made without ICU. Each such character, folded, is one collation
// element with common secondary and tertiary weights, so the key of a line is
// its characters' primary bytes followed by what ICU writes after the primary
// level for a line of that many characters. Both parts are taken from ICU's own
// keys, and the table is used only if it gives ICU's keys for probe lines.
class AsciiKeyTable {
 public:
  static constexpr std::size_t kMaxLength = 512;

  // nullptr when ICU lays out keys in another way.
  static const AsciiKeyTable* Get() {
    static const std::unique_ptr<AsciiKeyTable> table = Build();
    return table.get();
  }

  // The key of `line` into `key`; false when the line has another byte or is
  // longer than kMaxLength.
  bool MakeKey(std::string_view line, std::vector<std::uint8_t>& key) const {
    if (line.size() > kMaxLength) return false;
    const std::vector<std::uint8_t>& rest = afterPrimaries_[line.size()];
    key.resize(4 * line.size() + rest.size());
    std::uint8_t* out = key.data();
    for (const char c : line) {
      const Weight& w = primary_[static_cast<unsigned char>(c) & 0x7F];
      if (static_cast<unsigned char>(c) >= 0x80 || w.length == 0) return false;
      std::memcpy(out, w.bytes, sizeof w.bytes);  // all four: the next weight writes over the rest
      out += w.length;
    }
    out = std::copy(rest.begin(), rest.end(), out);
    key.resize(static_cast<std::size_t>(out - key.data()));
    return true;
  }

 private:
  struct Weight {
    std::uint8_t bytes[4] = {};
    std::uint8_t length = 0;  // 0: not in the table
  };

  static constexpr std::uint8_t kLevelSeparator = 0x01;

  static std::size_t PrimaryLength(const std::vector<std::uint8_t>& key) {
    return static_cast<std::size_t>(std::find(key.begin(), key.end(), kLevelSeparator) -
                                    key.begin());
  }

  static std::vector<std::uint8_t> IcuKey(std::string_view ascii) {
    std::vector<UChar> text, scratch;
    DecodeFoldedGbk(ascii, text, scratch);
    std::vector<std::uint8_t> key;
    key.resize(SortKeyInto(text, key));
    return key;
  }

  static std::unique_ptr<AsciiKeyTable> Build() {
    auto table = std::make_unique<AsciiKeyTable>();
    // What follows the primary bytes of a line of n 'a's. The primary level ends
    // at the first level separator.
    const std::size_t aPrimary = PrimaryLength(IcuKey("a"));
    table->afterPrimaries_.resize(kMaxLength + 1);
    for (std::size_t n = 0; n <= kMaxLength; ++n) {
      const std::vector<std::uint8_t> key = IcuKey(std::string(n, 'a'));
      if (key.size() < n * aPrimary) return nullptr;
      table->afterPrimaries_[n].assign(key.begin() + static_cast<std::ptrdiff_t>(n * aPrimary),
                                       key.end());
    }
    const std::vector<std::uint8_t>& one = table->afterPrimaries_[1];
    for (int c = 0x09; c < 0x7F; ++c) {
      if (c != 0x09 && c < 0x20) continue;  // control characters weigh nothing
      const std::vector<std::uint8_t> key = IcuKey(std::string(1, static_cast<char>(c)));
      // One element with common weights: after its primary, as a single 'a'.
      const std::size_t length = PrimaryLength(key);
      if (length == 0 || length > 4 ||
          !std::equal(key.begin() + static_cast<std::ptrdiff_t>(length), key.end(), one.begin(),
                      one.end())) {
        continue;
      }
      Weight& w = table->primary_[c];
      w.length = static_cast<std::uint8_t>(length);
      std::copy(key.begin(), key.begin() + static_cast<std::ptrdiff_t>(length), w.bytes);
    }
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
                                  std::string(kMaxLength, '/')};
    std::vector<std::uint8_t> made;
    for (const std::string& probe : probes) {
      if (!table->MakeKey(probe, made) || made != IcuKey(probe)) return nullptr;
    }
    return table;
  }

  std::array<Weight, 128> primary_{};
  std::vector<std::vector<std::uint8_t>> afterPrimaries_;  // by line length
};

// A line's place in the sort. `head` holds 8 bytes of the key from the depth the
// sort has reached, so most comparisons touch no key bytes.
struct Ranked {
  std::uint64_t head;
  const std::uint8_t* key;
  std::uint32_t size;  // with the terminating 0
  std::uint32_t index;
};

// ICU keys hold no 0 byte before their terminating 0, so 8 key bytes padded with
// 0 after the end compare as the key does, and a head whose last byte is 0 holds
// the end of its key.
std::uint64_t HeadAt(const Ranked& r, std::size_t depth) {
  std::uint64_t head = 0;
  for (std::size_t b = depth; b < depth + 8; ++b) head = (head << 8) | (b < r.size ? r.key[b] : 0);
  return head;
}

bool EndsInHead(std::uint64_t head) { return (head & 0xFF) == 0; }

// Makes the keys of lines [first, last) into entries[first, last).
void MakeKeys(const std::vector<std::string>& lines, std::size_t first, std::size_t last,
              std::vector<Ranked>& entries, ByteArena& arena, bool pump) {
  const AsciiKeyTable* ascii = AsciiKeyTable::Get();
  std::vector<UChar> text, scratch;
  std::vector<std::uint8_t> key(256), asciiKey;
  for (std::size_t i = first; i < last; ++i) {
    const std::uint8_t* made = nullptr;
    std::size_t n = 0;
    if (ascii && ascii->MakeKey(lines[i], asciiKey)) {
      made = asciiKey.data();
      n = asciiKey.size();
    } else {
      DecodeFoldedGbk(lines[i], text, scratch);
      n = SortKeyInto(text, key);
      made = key.data();
    }
    // Sort keys stay where they are put, so entries can point into the arena.
    auto* stored = reinterpret_cast<std::uint8_t*>(arena.Allocate(n));
    std::memcpy(stored, made, n);
    Ranked& r = entries[i];
    r = {0, stored, static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(i)};
    r.head = HeadAt(r, 0);
    if (pump) PumpEvents();
  }
}

// Runs work(part) for parts 0..parts-1, part 0 on the calling thread and each
// other part on a thread of its own; rethrows the first error.
template <class Work>
void RunInParallel(std::size_t parts, Work work) {
  std::vector<std::thread> workers;
  std::vector<std::exception_ptr> errors(parts);
  for (std::size_t p = 1; p < parts; ++p) {
    workers.emplace_back([&, p] {
      try {
        work(p);
      } catch (...) {
        errors[p] = std::current_exception();
      }
    });
  }
  try {
    work(0);
  } catch (...) {
    errors[0] = std::current_exception();
  }
  for (auto& w : workers) w.join();
  for (const auto& e : errors) {
    if (e) std::rethrow_exception(e);
  }
}

// How many threads a list of `lines` lines is worth.
std::size_t PartsFor(std::size_t lines) {
  constexpr std::size_t kLinesPerThread = 50000;
  return std::clamp<std::size_t>(
      std::min<std::size_t>(std::thread::hardware_concurrency(), lines / kLinesPerThread), 1, 4);
}

// Keys for all lines, made by as many threads as there are cores for a long list.
// Only the calling thread pumps events.
std::vector<Ranked> MakeAllKeys(const std::vector<std::string>& lines,
                                std::vector<ByteArena>& arenas) {
  const std::size_t parts = PartsFor(lines.size());
  std::vector<Ranked> entries(lines.size());
  arenas.resize(parts);
  const auto bound = [&](std::size_t p) { return lines.size() * p / parts; };
  RunInParallel(parts, [&](std::size_t p) {
    MakeKeys(lines, bound(p), bound(p + 1), entries, arenas[p], p == 0);
  });
  return entries;
}

// Sorts entries whose keys agree in their first `depth` bytes, 8 key bytes at a
// time: each level sorts on the heads, then each run of equal heads that goes on
// reloads its heads from the next 8 bytes. Equal keys end up in index order.
void SortFromDepth(Ranked* first, Ranked* last, std::size_t depth) {
  if (depth > 0) {
    // A run of one line repeated many times is settled at once, not 8 bytes a level.
    const Ranked& f = *first;
    if (std::all_of(first + 1, last, [&](const Ranked& r) {
          return r.size == f.size && std::memcmp(r.key + depth, f.key + depth, f.size - depth) == 0;
        })) {
      std::sort(first, last, [](const Ranked& a, const Ranked& b) { return a.index < b.index; });
      return;
    }
    for (Ranked* r = first; r != last; ++r) r->head = HeadAt(*r, depth);
  }
  std::sort(first, last, [](const Ranked& a, const Ranked& b) {
    return a.head != b.head ? a.head < b.head : a.index < b.index;
  });
  for (Ranked* run = first; run != last;) {
    Ranked* end = run + 1;
    while (end != last && end->head == run->head) ++end;
    if (end - run > 1 && !EndsInHead(run->head)) SortFromDepth(run, end, depth + 8);
    run = end;
  }
}

// Sorts all entries on up to two cores: the entries are split at the median of
// a sample of their first 8 key bytes, and each side is sorted on its own.
void SortAll(std::vector<Ranked>& entries) {
  Ranked* const first = entries.data();
  Ranked* const last = first + entries.size();
  if (PartsFor(entries.size()) < 2) {
    SortFromDepth(first, last, 0);
    return;
  }
  constexpr std::size_t kSample = 4096;
  std::vector<std::uint64_t> sample;
  sample.reserve(kSample);
  for (std::size_t k = 0; k < kSample; ++k)
    sample.push_back(entries[k * entries.size() / kSample].head);
  std::nth_element(sample.begin(), sample.begin() + kSample / 2, sample.end());
  const std::uint64_t split = sample[kSample / 2];
  Ranked* const middle =
      std::partition(first, last, [split](const Ranked& r) { return r.head < split; });
  RunInParallel(2, [&](std::size_t p) {
    if (p == 0) {
      SortFromDepth(first, middle, 0);
    } else {
      SortFromDepth(middle, last, 0);
    }
  });
}

bool SameKey(const Ranked& a, const Ranked& b) {
  return a.size == b.size && std::memcmp(a.key, b.key, a.size) == 0;
}

}  // namespace

CaselessRanking RankCaseless(const std::vector<std::string>& lines) {
  if (lines.size() > UINT32_MAX) throw std::length_error("list too large to sort");
  std::vector<ByteArena> arenas;
  std::vector<Ranked> entries = MakeAllKeys(lines, arenas);
  SortAll(entries);
  CaselessRanking ranking;
  ranking.order.reserve(lines.size());
  ranking.startsGroup.reserve(lines.size());
  for (std::size_t k = 0; k < entries.size(); ++k) {
    ranking.order.push_back(entries[k].index);
    ranking.startsGroup.push_back(k == 0 || !SameKey(entries[k - 1], entries[k]));
  }
  return ranking;
}

}  // namespace sarvex
