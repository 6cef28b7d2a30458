/*
 * Converts source kinds to and from their machine-read names and stored numbers, reads the clock
 * as whole Unix seconds, and formats those seconds as local or UTC text. DescribeSource joins a
 * source's kind, keyword, local time and address into one GBK line. Both time formatters go
 * through TimeText and its fixed 64-byte buffer.
 */
#include "contacts/harvest_source.h"

#include <chrono>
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
  // Page and any value outside the enumerators both end here and read as "page".
  return "page";
}

// The numbers match the enumerators' own values, so 0, 5 or a negative number all give Page.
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

namespace {

std::string TimeText(const std::tm& time, const char* format) {
  char text[64];
  // strftime returns 0 when the text with its terminator would not fit 64 bytes, so the result
  // would then be empty rather than cut short.
  return std::string(text, std::strftime(text, sizeof text, format, &time));
}

}  // namespace

std::string LocalTimeText(std::int64_t time) {
  const std::time_t t = static_cast<std::time_t>(time);
  std::tm local{};
  localtime_r(&t, &local);
  return TimeText(local, "%Y-%m-%d %H:%M:%S");
}

std::string UtcTimeText(std::int64_t time) {
  const std::time_t t = static_cast<std::time_t>(time);
  std::tm utc{};
  gmtime_r(&t, &utc);
  return TimeText(utc, "%Y-%m-%dT%H:%M:%SZ");
}

std::string DescribeSource(const HarvestSource& source) {
  std::string text;
  switch (source.kind) {
    case HarvestSourceKind::Engine:
      // The number is written in decimal with no separator: engine 2 with caption "X" gives "引擎2
      // X".
      text = Gbk("引擎") + std::to_string(source.engineNumber);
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
  // Only the keyword part is left out when empty; the time and address parts always follow, each
  // after " | ".
  if (!source.keyword.empty()) text += Gbk(" | 关键字：") + source.keyword;
  text += " | " + LocalTimeText(source.time);
  text += " | " + source.address;
  return text;
}

}  // namespace sarvex
