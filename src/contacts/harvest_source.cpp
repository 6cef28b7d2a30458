#include "contacts/harvest_source.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "common/codepage.h"

namespace sarvex {

std::string_view HarvestSourceKindName(HarvestSourceKind kind) {
  switch (kind) {
    case HarvestSourceKind::Engine:
      return "engine";
    case HarvestSourceKind::Crawl:
      return "crawl";
    case HarvestSourceKind::TestAddress:
      return "test";
    case HarvestSourceKind::Page:
      break;
  }
  return "page";
}

HarvestSourceKind HarvestSourceKindOf(int number) {
  switch (number) {
    case 1:
      return HarvestSourceKind::Engine;
    case 2:
      return HarvestSourceKind::Crawl;
    case 3:
      return HarvestSourceKind::TestAddress;
    default:
      return HarvestSourceKind::Page;
  }
}

std::int64_t HarvestTimeNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string LocalTimeText(std::int64_t time) {
  const std::time_t t = static_cast<std::time_t>(time);
  std::tm local{};
  localtime_r(&t, &local);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

std::string DescribeSource(const HarvestSource& source) {
  std::string text;
  switch (source.kind) {
    case HarvestSourceKind::Engine:
      text = Gbk("引擎") + std::to_string(source.engineTag);
      if (!source.engineCaption.empty()) text += ' ' + source.engineCaption;
      break;
    case HarvestSourceKind::Crawl:
      text = Gbk("深度搜索");
      break;
    case HarvestSourceKind::TestAddress:
      text = Gbk("测试网址");
      break;
    case HarvestSourceKind::Page:
      text = Gbk("网页");
      break;
  }
  if (!source.keyword.empty()) text += Gbk(" | 关键字：") + source.keyword;
  text += " | " + LocalTimeText(source.time);
  text += " | " + source.address;
  return text;
}

}  // namespace sarvex
