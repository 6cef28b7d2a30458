/*
 * Makes the benchmark lists from fixed seeds, so every run gets the same data. Generator draws web
 * addresses, e-mail addresses and company lines from the word tables below. It uses the GBK forms
 * that Words() converts once. HarvestLines mixes new lines with recased repeats of earlier ones.
 * ContactRowSource shuffles the row numbers and rebuilds each row from its own seed, so a copy
 * comes out identical to its original apart from its fax.
 */
#include "bench_data.h"

#include <algorithm>
#include <array>
#include <random>

#include "common/codepage.h"

namespace sarvex::bench {
namespace {

constexpr std::array kWords = {"sina",  "sohu",  "baidu", "taobao", "alibaba", "china", "tech",
                               "soft",  "trade", "info",  "shop",   "market",  "steel", "print",
                               "valve", "auto",  "food",  "paper",  "glass",   "chem"};
constexpr std::array kDomains = {".com", ".com.cn", ".net", ".cn", ".org"};
constexpr std::array kCities = {"北京", "上海", "广州", "深圳", "杭州", "南京", "天津", "重庆",
                                "武汉", "成都", "西安", "苏州", "青岛", "厦门", "宁波", "温州"};
constexpr std::array kTrades = {"科技", "贸易", "电子", "机械", "化工", "印刷", "包装", "服装",
                                "食品", "建材", "五金", "塑料", "纺织", "物流", "医药", "软件"};

// The words in GBK, converted once.
struct GbkWords {
  GbkWords() {
    for (const char* c : kCities) cities.push_back(Gbk(c));
    for (const char* t : kTrades) trades.push_back(Gbk(t));
  }
  std::vector<std::string> cities, trades;
  std::string company = Gbk("有限公司");
  std::string phone = Gbk(" 电话:");
};

// Built on first call and kept for the whole run, so the references each Generator holds stay
// valid.
const GbkWords& Words() {
  static const GbkWords words;
  return words;
}

template <class Random>
class Generator {
 public:
  explicit Generator(unsigned seed)
      : rng_(seed),
        cities_(Words().cities),
        trades_(Words().trades),
        company_(Words().company),
        phone_(Words().phone) {}

  // n must not be zero.
  std::size_t Below(std::size_t n) { return rng_() % n; }
  std::string Number(std::size_t digits) {
    std::string s;
    for (std::size_t i = 0; i < digits; ++i) s += static_cast<char>('0' + Below(10));
    return s;
  }
  std::string Word() { return kWords[Below(kWords.size())]; }
  std::string Domain() { return kDomains[Below(kDomains.size())]; }

  std::string Address() {
    std::string s = "http://www." + Word() + Word() + Number(1 + Below(4)) + Domain();
    if (Below(2)) s += "/" + Word() + "/" + Number(1 + Below(6)) + ".html";
    return s;
  }
  std::string Mail() {
    return Word() + Number(Below(6)) + "@" + Word() + Number(Below(3)) + Domain();
  }
  std::string CompanyName() {
    return cities_[Below(cities_.size())] + trades_[Below(trades_.size())] + Word() +
           Number(Below(3)) + company_;
  }
  std::string CompanyLine() { return CompanyName() + phone_ + "0" + Number(2) + "-" + Number(8); }

  // The same line with some ASCII letters in the other case.
  std::string Recased(std::string line) {
    // Only bytes that start a character are tested, so a byte inside a double-byte character is
    // never taken for a letter.
    for (std::size_t i = 0; i < line.size(); i += GbkCharLength(line, i)) {
      const char c = line[i];
      if (c >= 'a' && c <= 'z' && Below(3) == 0) line[i] = static_cast<char>(c - 'a' + 'A');
    }
    return line;
  }

 private:
  Random rng_;
  const std::vector<std::string>& cities_;
  const std::vector<std::string>& trades_;
  const std::string& company_;
  const std::string& phone_;
};

}  // namespace

std::vector<std::string> HarvestLines(std::size_t count) {
  Generator<std::mt19937_64> g(20240601);
  std::vector<std::string> lines;
  lines.reserve(count);
  while (lines.size() < count) {
    // The first line is always new. After it, about one line in five repeats a random earlier
    // line, recased.
    if (!lines.empty() && g.Below(5) == 0) {
      lines.push_back(g.Recased(lines[g.Below(lines.size())]));
      continue;
    }
    // Kinds 0–7 give an address (8 in 20), 8–14 an e-mail (7 in 20), 15–19 a company line (5 in
    // 20).
    const std::size_t kind = g.Below(20);
    lines.push_back(kind < 8 ? g.Address() : kind < 15 ? g.Mail() : g.CompanyLine());
  }
  return lines;
}

ContactRowSource::ContactRowSource(std::size_t count, double duplicateShare)
    : order_(count),
      unique_(static_cast<std::uint32_t>(static_cast<double>(count) * (1 - duplicateShare))) {
  for (std::size_t k = 0; k < count; ++k) order_[k] = static_cast<std::uint32_t>(k);
  std::mt19937_64 random(77);
  std::shuffle(order_.begin(), order_.end(), random);
}

ContactRecord ContactRowSource::Row(std::size_t k) const {
  const std::uint32_t n = order_[k];
  // A copy is row n % unique_ again, with its own fax number.
  // Seeding is per row: an engine that seeds cheaply.
  Generator<std::minstd_rand> g(n < unique_ ? n : n % unique_);
  ContactRecord r;
  r.Company = g.CompanyName();
  r.Contact = g.Word();
  r.Phone = "0" + g.Number(2) + "-" + g.Number(8);
  if (g.Below(2)) r.Mobile = "13" + g.Number(9);
  r.Fax = "0" + g.Number(2) + "-" + g.Number(8);
  // The first four bytes are the two-character city at the front of the company name.
  r.Address = r.Company.substr(0, 4) + g.Word() + g.Number(3);
  r.Postcode = g.Number(6);
  r.Email = g.Mail();
  r.Homepage = g.Address();
  // Set after all draws so the copy's other fields still match its original. "0" followed by n is
  // distinct for every copy.
  if (n >= unique_) r.Fax = "0" + std::to_string(n);
  return r;
}

// Rows come out in the shuffled order, each made by Row.
std::vector<ContactRecord> ContactRows(std::size_t count, double duplicateShare) {
  const ContactRowSource source(count, duplicateShare);
  std::vector<ContactRecord> rows;
  rows.reserve(count);
  for (std::size_t k = 0; k < count; ++k) rows.push_back(source.Row(k));
  return rows;
}

}  // namespace sarvex::bench
