/*
 * Checks that NormalizeListingMarkup rewrites only the listing tags the parser reads into the
 * parser's upper-case, unquoted spelling. These are the margin-left 18px paragraph (which becomes
 * kListingMarker), single-class font tags, br and closing font. Every other tag and the GBK text
 * between tags must stay byte for byte. The last test feeds the result through SplitAtMarker and
 * ParseListingBlock to show the rewrite lets an engine-serialised listing parse.
 */
#include "harvest/listing_markup.h"

#include <gtest/gtest.h>

#include "common/codepage.h"
#include "common/gbk_text.h"
#include "contacts/contact_parser.h"

namespace sarvex {
namespace {

// Only an exact match is rewritten: a p whose sole attribute is a style holding just margin-left
// 18px, or a font whose sole attribute is a single class value. Extra attributes, a second
// declaration, 19px, two class names or a tag never closed leave the input unchanged.
TEST(NormalizeListingMarkup, RewritesOnlyTheTagsTheListingParserReads) {
  struct Case {
    std::string html;
    std::string expected;
  };
  const std::string marker(kListingMarker);
  const Case cases[] = {
      // The engine's own serialisation, and the spellings a page may carry.
      {R"(<p style="margin-left: 18px">)", marker},
      {R"(<P STYLE='MARGIN-LEFT:18PX;'>)", marker},
      {R"(<p style=margin-left:18px>)", marker},
      {"<p  style = \" margin-left :  18px ; \" >", marker},
      {R"(<p style="margin-left: 18px;" />)", marker},
      {R"(<font class="style11">)", "<FONT class=style11>"},
      {R"(<FONT Class='STYLE11'>)", "<FONT class=style11>"},
      {"<font class=f14>", "<FONT class=f14>"},
      {"<font class=f14/>", "<FONT class=f14>"},
      {"<br>", "<BR>"},
      {"<br/>", "<BR>"},
      {"<BR />", "<BR>"},
      {"</font>", "</FONT>"},
      {"</Font >", "</FONT>"},
      // Already in the parser's spelling: unchanged.
      {marker + "<FONT class=style11>a</FONT><BR>", marker + "<FONT class=style11>a</FONT><BR>"},
      // Other attributes, values or declarations: left alone.
      {R"(<p style="margin-left: 18px; color: red">)",
       R"(<p style="margin-left: 18px; color: red">)"},
      {R"(<p class="x" style="margin-left: 18px">)", R"(<p class="x" style="margin-left: 18px">)"},
      {R"(<p style="margin-left: 19px">)", R"(<p style="margin-left: 19px">)"},
      {R"(<font class="style11 big">)", R"(<font class="style11 big">)"},
      {R"(<font class="f14" color="red">)", R"(<font class="f14" color="red">)"},
      {"<font>", "<font>"},
      {"<brx>", "<brx>"},
      {"<b>", "<b>"},
      {R"(<font class="style11)", R"(<font class="style11)"},  // never closed
      {"a < b > c <br", "a < b > c <br"},
  };
  // The input html is streamed with each failure so the failing spelling is named.
  for (const Case& c : cases) {
    EXPECT_EQ(NormalizeListingMarkup(c.html), c.expected) << c.html;
  }
}

TEST(NormalizeListingMarkup, LeavesGbkTextBetweenTagsAsItIs) {
  // The GBK bytes between tags come out unchanged; only the br and the font tags change.
  const std::string html = Gbk("<div>某某公司<br>电话:0571</div><font class=\"f14\">地址</font>");
  EXPECT_EQ(NormalizeListingMarkup(html),
            Gbk("<div>某某公司<BR>电话:0571</div><FONT class=f14>地址</FONT>"));
}

TEST(NormalizeListingMarkup, MakesEngineSerialisedListingsParse) {
  // As the browser engine gives the listing's source: lower-case tags, quoted
  // attributes.
  const std::string html =
      Gbk("<div id=\"top\">某某网 企业名录</div>"
          "<p style=\"margin-left: 18px\"><font class=\"style11\"><a "
          "href=\"/c/1\">温州某某鞋业有限公司</a>"
          "</font><font class=\"f14\">地址：温州市鹿城区某某路8号<br>电话:0577-88990011 "
          "邮编:325000</font></p>");
  // Normalising turns the styled paragraph into the marker, so splitting yields two pieces: the
  // heading text before the marker and the listing block after it.
  const auto pieces = SplitAtMarker(NormalizeListingMarkup(html), kListingMarker);
  ASSERT_TRUE(pieces);
  ASSERT_EQ(pieces->size(), 2u);
  const std::optional<ContactRecord> record = ParseListingBlock((*pieces)[1]);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->Company, Gbk("温州某某鞋业有限公司"));
  EXPECT_EQ(record->Address, Gbk("地址：温州市鹿城区某某路8号"));
  // The phone keeps the space that stood before the postcode in the source text.
  EXPECT_EQ(record->Phone, "0577-88990011 ");
  EXPECT_EQ(record->Postcode, "325000");
}

}  // namespace
}  // namespace sarvex
