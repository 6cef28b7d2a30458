// Contact parsing of whole result pages: a generated 100 KB GBK page of search
// results, each result ended by the snapshot link text "快照", is cut into blocks
// and every block parsed, as the harvester does after each page load, under the
// original rules (/0) and the labelled rules (/1). Prints pages per second.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/codepage.h"
#include "common/event_pump.h"
#include "common/gbk_text.h"
#include "contacts/contact_parser.h"
#include "split_mix.h"

namespace {

constexpr std::size_t kPageBytes = 100 * 1024;

using sarvex::bench::SplitMix;

constexpr const char* kPlaces[] = {"杭州", "宁波", "温州", "广州", "深圳", "苏州", "上海", "北京"};
constexpr const char* kTrades[] = {"塑料制品", "服装",     "五金机电", "电子科技",
                                   "鞋业",     "包装材料", "化工",     "纺织品"};
constexpr const char* kNames[] = {"王小明", "陈国栋", "刘建国", "张伟", "李大海", "赵敏"};
constexpr const char* kFiller[] = {
    "本公司专业生产各类产品，质量可靠，价格合理，欢迎新老客户来电洽谈。",
    "主营产品包括多种规格型号，常年供应，可来样加工定做。",
    "相关新闻：行业发展报告显示今年市场需求稳步增长。", "诚信经营，服务周到，产品远销国内外。"};

// One search result in UTF-8: a title line, a snippet, often a contact card.
std::string Result(SplitMix& r) {
  const std::string place = r.Pick(kPlaces);
  const std::string company = place + "某某" + r.Pick(kTrades) + "有限公司";
  std::string s = company + " - 产品目录 - 企业黄页\r\n" + r.Pick(kFiller) + "\r\n";
  switch (r.Below(4)) {
    case 0:  // a full card
      s += company + "\r\n联系人：" + r.Pick(kNames) + "经理\r\n电话：0571-" + r.Digits(8) +
           "\r\n传真：0571-" + r.Digits(8) + "\r\n手机：139" + r.Digits(8) + "\r\n地址：" + place +
           "市西湖区某某路" + r.Digits(2) + "号\r\n邮编：310" + r.Digits(3) +
           "\r\n电子邮件：sales" + r.Digits(3) + "@example.com\r\n网址：www.example" + r.Digits(2) +
           ".cn\r\n";
      break;
    case 1:  // a line of contact data
      s += "联系人：" + std::string(r.Pick(kNames)) + " 电话：020-" + r.Digits(8) + " 手机：138" +
           r.Digits(8) + " 地址：" + place + "市某某街" + r.Digits(2) + "号\r\n";
      break;
    case 2:  // English labels
      s += "TEL:0577-" + r.Digits(8) + " FAX:0577-" + r.Digits(8) + " Mobile:137" + r.Digits(8) +
           " email:info@example.com\r\n";
      break;
    default:  // no contact data
      s += std::string(r.Pick(kFiller)) + r.Pick(kFiller) + "\r\n";
  }
  s += "www.example" + r.Digits(2) + ".cn/about.htm " + r.Digits(1) + "K - 快照\r\n";
  return s;
}

// Distinct pages, read in turn: a parser that remembers what it judged meets
// new numbers on every page, as it does on the web.
constexpr int kPageCount = 32;

const std::vector<std::string>& Pages() {
  static const std::vector<std::string> pages = [] {
    SplitMix random(7);
    std::vector<std::string> made;
    for (int i = 0; i < kPageCount; ++i) {
      std::string page = sarvex::Gbk("搜索结果 约 1,234 个\r\n");
      while (page.size() < kPageBytes) page += sarvex::Gbk(Result(random));
      made.push_back(std::move(page));
    }
    return made;
  }();
  return pages;
}

// state.range(0): 0 the original rules, 1 the labelled rules.
sarvex::ContactRules Rules(const benchmark::State& state) {
  return state.range(0) == 0 ? sarvex::ContactRules::Original : sarvex::ContactRules::Labelled;
}

void BM_ParseResultPage(benchmark::State& state) {
  const std::string marker = sarvex::Gbk("快照");
  const sarvex::ContactRules rules = Rules(state);
  sarvex::ScopedEventPump pump([] {});
  std::size_t records = 0;
  std::size_t blocks = 0;
  std::size_t next = 0;
  for (auto _ : state) {
    const std::string& page = Pages()[next++ % kPageCount];
    const auto pieces = sarvex::SplitAtMarker(page, marker);
    records = 0;
    blocks = pieces->size();
    for (const std::string& block : *pieces) {
      if (auto record = sarvex::ParseContactBlock(block, rules)) ++records;
    }
    benchmark::DoNotOptimize(records);
  }
  state.counters["pages/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["blocks"] = static_cast<double>(blocks);
  state.counters["records"] = static_cast<double>(records);
  state.counters["KiB"] = static_cast<double>(Pages()[0].size()) / 1024.0;
}
BENCHMARK(BM_ParseResultPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A page with no marker read as one block, as the test address and the crawl
// read a company's page.
void BM_ParseWholePage(benchmark::State& state) {
  const sarvex::ContactRules rules = Rules(state);
  sarvex::ScopedEventPump pump([] {});
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(sarvex::ParseContactBlock(Pages()[next++ % kPageCount], rules));
  }
  state.counters["MiB/s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * Pages()[0].size()) / (1024.0 * 1024.0),
      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParseWholePage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
