#include "lists/caseless_order.h"

#include <unicode/ucnv.h>
#include <unicode/ucol.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string_view>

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
    ucol_setStrength(c.get(), UCOL_SECONDARY);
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

// GBK -> UTF-16 into a reused buffer; plain ASCII, the bulk of harvested lines,
// is widened without the converter.
void DecodeGbk(std::string_view gbk, std::vector<UChar>& out) {
  out.resize(gbk.size() + 1);
  std::size_t i = 0;
  for (; i < gbk.size() && static_cast<unsigned char>(gbk[i]) < 0x80; ++i) out[i] = gbk[i];
  if (i == gbk.size()) {
    out.resize(i);
    return;
  }
  UConverter* conv = GbkDecoder();
  ucnv_resetToUnicode(conv);
  UErrorCode status = U_ZERO_ERROR;
  const int32_t n = ucnv_toUChars(conv, out.data() + i, static_cast<int32_t>(out.size() - i),
                                  gbk.data() + i, static_cast<int32_t>(gbk.size() - i), &status);
  out.resize(U_SUCCESS(status) ? i + static_cast<std::size_t>(n) : i);
}

// A line's place in the sort: the first 8 key bytes as one number decide most
// comparisons without touching the key arena.
struct Ranked {
  std::uint64_t head;
  std::uint32_t index;
  std::uint32_t restOffset;  // where the key continues after `head`, 0 when it ended inside
};

struct KeyTable {
  std::vector<Ranked> entries;
  std::vector<std::uint8_t> arena;  // key tails, each ending with its 0 byte

  const char* Rest(const Ranked& r) const {
    return reinterpret_cast<const char*>(arena.data()) + r.restOffset;
  }
};

// ICU keys hold no 0 byte before their terminating 0, so a key cut to 8 bytes and
// padded with 0 compares as the whole key does up to that point.
KeyTable MakeKeys(const std::vector<std::string>& lines) {
  const UCollator* collator = ListCollator();
  KeyTable table;
  table.entries.reserve(lines.size());
  table.arena.push_back(0);  // offset 0: no tail
  std::vector<UChar> text;
  std::vector<std::uint8_t> key(256);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    DecodeGbk(lines[i], text);
    int32_t n = ucol_getSortKey(collator, text.data(), static_cast<int32_t>(text.size()),
                                key.data(), static_cast<int32_t>(key.size()));
    if (n > static_cast<int32_t>(key.size())) {
      key.resize(static_cast<std::size_t>(n));
      n = ucol_getSortKey(collator, text.data(), static_cast<int32_t>(text.size()), key.data(),
                          n);
    }
    // n counts the terminating 0.
    std::uint64_t head = 0;
    for (int32_t b = 0; b < 8; ++b) head = (head << 8) | (b < n ? key[b] : 0);
    std::uint32_t rest = 0;
    if (n > 8) {
      if (table.arena.size() + static_cast<std::size_t>(n - 8) > UINT32_MAX)
        throw std::length_error("list too large to sort");
      rest = static_cast<std::uint32_t>(table.arena.size());
      table.arena.insert(table.arena.end(), key.begin() + 8, key.begin() + n);
    }
    table.entries.push_back({head, static_cast<std::uint32_t>(i), rest});
    PumpEvents();
  }
  return table;
}

}  // namespace

CaselessRanking RankCaseless(const std::vector<std::string>& lines) {
  if (lines.size() > UINT32_MAX) throw std::length_error("list too large to sort");
  KeyTable table = MakeKeys(lines);
  // <0, 0, >0 on the keys alone; equal heads mean both keys go on or both ended.
  auto compareKeys = [&table](const Ranked& a, const Ranked& b) {
    if (a.head != b.head) return a.head < b.head ? -1 : 1;
    if (a.restOffset == 0) return 0;
    return std::strcmp(table.Rest(a), table.Rest(b));
  };
  std::sort(table.entries.begin(), table.entries.end(), [&](const Ranked& a, const Ranked& b) {
    const int c = compareKeys(a, b);
    return c != 0 ? c < 0 : a.index < b.index;
  });
  CaselessRanking ranking;
  ranking.order.reserve(lines.size());
  ranking.startsGroup.reserve(lines.size());
  for (std::size_t k = 0; k < table.entries.size(); ++k) {
    ranking.order.push_back(table.entries[k].index);
    ranking.startsGroup.push_back(k == 0 || compareKeys(table.entries[k - 1], table.entries[k]) != 0);
  }
  return ranking;
}

}  // namespace sarvex
