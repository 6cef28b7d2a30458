/*
 * Checks the one-line JSON objects written for harvested results: LineJson wraps a page text line
 * and ContactJson a contact record, each followed by a source object. GBK text comes out as
 * escaped UTF-8, and a byte that is no whole character becomes the replacement character.
 */
#include "harvest/harvest_json.h"

#include <gtest/gtest.h>

#include "common/codepage.h"

namespace sarvex {
namespace {

// Page text may hold anything: quotes, backslashes, control characters and
// bytes that are no GBK; each line stays one valid JSON object.
TEST(HarvestJson, TextIsEscapedAndConvertedFromGbk) {
  HarvestSource source;
  source.address = "http://x/?a=\"1\"";
  // Seconds since the epoch: 86400 + 3661 is one day plus 1 h 1 min 1 s, hence
  // 1970-01-02T01:01:01Z.
  source.time = 86400 + 3661;
  const struct {
    std::string gbk;
    std::string json;
  } cases[] = {
      {Gbk("电话"), "\"电话\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"tab\tnl\ncr\r\x01", "\"tab\\u0009nl\\u000acr\\u000d\\u0001\""},
      {"\x81", "\"\xEF\xBF\xBD\""},  // half a character: the replacement character
      {"", "\"\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LineJson(c.gbk, source),
              "{\"kind\":\"line\",\"text\":" + c.json +
                  ",\"source\":{\"kind\":\"page\",\"address\":\"http://x/?a=\\\"1\\\"\","
                  "\"keyword\":\"\",\"time\":\"1970-01-02T01:01:01Z\"}}")
        << c.json;
  }
}

TEST(HarvestJson, ContactHasItsTenFieldsAndTheEngine) {
  ContactRecord record;
  // Each field holds its own index, so the expected text shows which key each index maps to, from
  // 0 company to 9 personInCharge.
  for (int f = 0; f < ContactRecord::kFieldCount; ++f) record.Field(f) = std::to_string(f);
  HarvestSource source;
  source.kind = HarvestSourceKind::Engine;
  // The unset time serialises as the epoch and the unset address as an empty string.
  source.engineNumber = 2;
  source.engineCaption = "baidu";
  source.keyword = Gbk("阀门");
  EXPECT_EQ(ContactJson(record, source),
            "{\"kind\":\"contact\",\"company\":\"0\",\"contact\":\"1\",\"phone\":\"2\","
            "\"mobile\":\"3\",\"fax\":\"4\",\"address\":\"5\",\"postcode\":\"6\",\"email\":\"7\","
            "\"homepage\":\"8\",\"personInCharge\":\"9\",\"source\":{\"kind\":\"engine\","
            "\"engine\":2,\"engineCaption\":\"baidu\",\"address\":\"\",\"keyword\":\"阀门\","
            "\"time\":\"1970-01-01T00:00:00Z\"}}");
}

}  // namespace
}  // namespace sarvex
