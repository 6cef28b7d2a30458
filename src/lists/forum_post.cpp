#include "lists/forum_post.h"

#include <array>

#include "common/codepage.h"
#include "common/event_pump.h"
#include "common/line_file.h"

namespace sarvex {
namespace {

constexpr std::string_view kRowStart = "<tr bgcolor='#ffffff'>";

// The table's titles: the list's column captions, the postcode column short.
constexpr std::array<std::string_view, ContactRecord::kFieldCount> kTitles = {
    "公司名称", "联系人", "电话", "手机", "传真", "地址", "邮编", "电子邮件", "公司主页", "负责人"};

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
  return text;
}

void AppendCell(std::string& html, std::string_view content) {
  html += "<td>";
  html += content;
  html += "</td>";
}

// The reference that stands for `c` in escaped text, or nothing.
std::string_view CharacterReference(char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    case '\'':
      return "&#39;";
    case '\r':
      return "&#13;";
    case '\n':
      return "&#10;";
    default:
      return {};
  }
}

}  // namespace

std::string EscapeHtml(std::string_view text) {
  // GBK trail bytes are 0x40 and above, so none of these bytes is half of a
  // double-byte character.
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const std::string_view reference = CharacterReference(c);
    if (reference.empty()) {
      out += c;
    } else {
      out += reference;
    }
  }
  return out;
}

std::string ForumTableHtml(const std::vector<ContactRecord>& rows) {
  std::string html = "<table width=100% cellspacing=1 cellpadding=3 bgcolor=#E1E9FF>";
  html += kRowStart;
  for (std::string_view title : kTitles) AppendCell(html, Gbk(title));
  html += "</tr>";
  // By index, re-checked after every pump: handlers run by it may change the rows.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    html += kRowStart;
    for (int f = 0; f < ContactRecord::kFieldCount; ++f) {
      AppendCell(html, EscapeHtml(Trimmed(rows[i].Field(f))));
    }
    html += "</tr>";
    PumpEvents();
  }
  html += "</table>";
  return html;
}

std::string ForumStartAddress(std::string_view host) {
  return "http://" + std::string(host) + "/7788";
}

std::string ForumPostAddress(std::string_view host) {
  return ForumStartAddress(host) + "/postq.asp";
}

std::vector<std::string> ForumPostingPageLines(std::string_view host, std::string_view subject,
                                               std::string_view tableHtml) {
  // The meta charset makes the browser read the page as GBK; accept-charset
  // makes it post the fields as GBK too. The subject and the table go in
  // escaped, so the browser hands the forum exactly the texts given.
  return {
      "<title>VURuvo</title>",
      "<meta http-equiv='Content-Type' content='text/html; charset=gb2312'>",
      "<body onload='form1.submit()'>",
      Gbk("正在处理...."),
      "<div style='display:none'>",
      "<form name=form1 id=form1 method='post'  action='" + EscapeHtml(ForumPostAddress(host)) +
          "' accept-charset='gbk'>",
      "<input name=RoomID value=6>",
      "<input name=Subject id=Subject value='" + EscapeHtml(subject) + "'>",
      "<TEXTAREA  name='Body' id='Body' rows=16 cols=100 type='text'>",
      EscapeHtml(tableHtml),
      "</TEXTAREA>",
      "<div>",
      "</form>",
  };
}

std::string ForumPostingPage(std::string_view host, std::string_view subject,
                             std::string_view tableHtml) {
  return JoinLinesCrLf(ForumPostingPageLines(host, subject, tableHtml));
}

}  // namespace sarvex
