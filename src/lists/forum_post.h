#pragma once
// Publishing the contact list to the web forum: the list as one HTML table, and
// the small posting page whose script submits the table to the forum's post
// handler. Every outside text is HTML-escaped, so harvested pages and the typed
// subject can neither add markup to the forum post nor break the posting form.
// Texts are GBK bytes.

#include <string>
#include <string_view>
#include <vector>

#include "contacts/contact_record.h"

namespace sarvex {

// Where the forum's host is kept, and ours when nothing is stored.
inline constexpr std::string_view kForumSettingsKey = "\\SOFTWARE\\Tolm\\BBS";
inline constexpr std::string_view kForumHostValueName = "Host";
inline constexpr std::string_view kDefaultForumHost = "bbs.sarvex.cn";

// The posting page's file name in the private temporary folder.
inline constexpr std::string_view kForumPostingPageFileName = "temp.htm";

// "&", "<", ">", quote and apostrophe as character references; CR and LF too,
// so an escaped text never breaks a line.
std::string EscapeHtml(std::string_view text);

// One line of HTML: a header row of the ten column titles, then one row per
// contact with each field trimmed of bytes 0x20 and below at both ends and
// escaped. Rows are taken as given: duplicates are the caller's to remove.
std::string ForumTableHtml(const std::vector<ContactRecord>& rows);

std::string ForumStartAddress(std::string_view host);  // "http://" host "/7788"
std::string ForumPostAddress(std::string_view host);   // "http://" host "/7788/postq.asp"

// The lines of the posting page. Once loaded, the page posts RoomID 6, the
// subject exactly as typed and the table text exactly as given (followed by the
// CR LF that ends its line in the page), form-encoded in GBK, to the forum's
// post handler.
std::vector<std::string> ForumPostingPageLines(std::string_view host, std::string_view subject,
                                               std::string_view tableHtml);

// The page file's bytes: the lines, each followed by CR LF.
std::string ForumPostingPage(std::string_view host, std::string_view subject,
                             std::string_view tableHtml);

}  // namespace sarvex
