/*
 * Turns one result page into harvest output and sends it to the sink in this order: page files
 * with their scan jobs, filtered links, per-line extractions, then contact records. Contact blocks
 * are cut from the page text, or for listing engines from its respelled source, at the marker the
 * cut selects. When the marker cuts nothing apart, ParseContactPieces falls back to the page's
 * result blocks or a directory reading. Events are pumped between links, lines and blocks.
 */
#include "harvest/page_harvester.h"

#include <optional>

#include "common/codepage.h"
#include "common/event_pump.h"
#include "common/gbk_text.h"
#include "contacts/contact_parser.h"
#include "harvest/link_address.h"
#include "harvest/listing_markup.h"
#include "harvest/repeated_contacts.h"

namespace sarvex {
namespace {

constexpr std::string_view kJavascript = "javascript";
constexpr std::string_view kSimilarPagesMarker = "\xC0\xE0\xCB\xC6\xCD\xF8\xD2\xB3";  // 类似网页
constexpr std::string_view kCachedPageMarker = "\xBB\xBA\xB4\xE6\xD2\xB3";            // 缓存页

bool Contains(std::string_view text, std::string_view word) {
  return FindBytes(text, word) != std::string_view::npos;
}

// Writes one page file and starts its jobs; a file that could not be written is
// not scanned, and the page's other steps go on.
void SaveOne(const std::filesystem::path& name, std::string_view text,
             const HarvestOptions& options, HarvestSink& sink) {
  // A failed write returns before any job starts, so no scan reads a missing or partial file.
  if (!PageFiles::Write(name, text)) return;
  if (options.mail) {
    HarvestJob job;
    job.fileName = name;
    job.mode = HarvestJobMode::Mail;
    job.separator = options.separator;
    sink.StartJob(job);
  }
  if (options.digits) {
    HarvestJob job;
    job.fileName = name;
    job.mode = HarvestJobMode::DigitRuns;
    job.minDigits = options.minDigits;
    job.maxDigits = options.maxDigits;
    sink.StartJob(job);
  }
}

void EmitResultLinks(const PageSnapshot& page, const HarvestOptions& options, HarvestSink& sink) {
  for (std::size_t i = 0; i < page.links.size(); ++i) {
    const PageLink& link = page.links[i];
    const LinkAddress address(link.address);
    // Links failing the script or link-text test skip both the word rule and the PumpEvents call
    // below.
    if (!LinkReachesWordRule(address.Lower(), link.text, options.linkText)) continue;
    if (ResultLinkWordsPass(address, options)) sink.EmitLine(link.address);
    PumpEvents();
  }
}

template <class Block>
void ParseBlocks(const std::vector<Block>& blocks, std::size_t first, bool listing,
                 ContactRules rules, std::string_view pageTitle, HarvestSink& sink) {
  for (std::size_t i = first; i < blocks.size(); ++i) {
    // Listing pieces go to ParseListingBlock without the title; only ParseContactBlock takes
    // pageTitle.
    std::optional<ContactRecord> record = listing ? ParseListingBlock(blocks[i], rules)
                                                  : ParseContactBlock(blocks[i], rules, pageTitle);
    if (record) sink.AddContact(std::move(*record));
    // A block's parser pumps only within big blocks; a page of thousands of
    // small ones must not hold the window for their sum.
    PumpEvents();
  }
}

}  // namespace

void ParseContactPieces(const std::vector<std::string_view>& pieces, ContactPieces kind,
                        const PageSnapshot& page, ContactRules rules, HarvestSink& sink) {
  // Pages without their marker were parsed whole, mixing the values of all
  // their results in one row: the page's own result blocks are better.
  if (pieces.size() <= 1 && page.resultBlocks.size() >= 2) {
    ParseBlocks(page.resultBlocks, 0, false, rules, {}, sink);
    return;
  }
  const bool listing = kind == ContactPieces::ListingSource;
  // A text page the marker did not split is treated as whole; only then is the title passed on and
  // the directory reading tried.
  const bool whole = !listing && pieces.size() <= 1;
  if (whole && rules == ContactRules::Labelled) {
    std::vector<ContactRecord> directory = RepeatedCompanyRecords(page);
    if (!directory.empty()) {
      for (ContactRecord& record : directory) sink.AddContact(std::move(record));
      return;
    }
  }
  const std::string_view title = whole ? std::string_view(page.title) : std::string_view();
  // Listing pieces start at 1, skipping the source before the first kListingMarker.
  ParseBlocks(pieces, listing ? 1 : 0, listing, rules, title, sink);
}

bool LinkReachesWordRule(std::string_view lowerAddress, std::string_view linkText,
                         std::string_view linkTextWord) {
  if (Contains(lowerAddress, kJavascript)) return false;
  return linkTextWord.empty() || linkText.empty() || Contains(linkText, linkTextWord);
}

bool ResultLinkWordsPass(const LinkAddress& address, const HarvestOptions& options) {
  // When both include words are empty, the exclude words are never checked.
  if (options.include1.empty() && options.include2.empty()) return true;
  for (const std::string* word : {&options.include1, &options.include2}) {
    if (!word->empty() && !address.Contains(*word)) return false;
  }
  for (const std::string* word : {&options.exclude1, &options.exclude2}) {
    if (address.Contains(*word)) return false;
  }
  return true;
}

std::optional<std::string> SavePageFiles(const PageSnapshot& page, const HarvestOptions& options,
                                         PageFiles& files, HarvestSink& sink) {
  // Both names are drawn before either option is checked, so each page uses two counter values
  // even when nothing is saved.
  const std::filesystem::path sourceName = files.NextName();
  if (options.saveSource) SaveOne(sourceName, page.bodyHtml, options, sink);

  const std::filesystem::path contentName = files.NextName();
  if (!options.saveContent) return std::nullopt;
  SaveOne(contentName, page.bodyText, options, sink);
  // Only the presence of the returned name matters to LineEntries.
  return Utf8ToGbk(contentName.string());
}

std::vector<std::string_view> LineEntries(const PageSnapshot& page,
                                          const std::optional<std::string>& contentFile) {
  if (!contentFile) return {};
  // With one entry holding the whole page text, each extraction below emits at most one line per
  // page.
  return {page.bodyText};
}

void EmitLineExtractions(const std::vector<std::string_view>& lines, const HarvestOptions& options,
                         HarvestSink& sink) {
  if (options.delimited) {
    for (const std::string_view entry : lines) {
      std::string value = TextBetween(entry, options.begin, options.end);
      // Values that Trim leaves empty are dropped.
      if (!Trim(value).empty()) sink.EmitLine(std::move(value));
    }
  }
  if (options.doubleByte) {
    for (const std::string_view entry : lines) {
      sink.EmitLine(KeepCharsOfWidth(entry, 2));
      PumpEvents();
    }
  }
  if (options.singleByte) {
    for (const std::string_view entry : lines) {
      sink.EmitLine(KeepCharsOfWidth(entry, 1));
      PumpEvents();
    }
  }
}

void HarvestResultContacts(const PageSnapshot& page, ContactBlockCut cut, ContactRules rules,
                           HarvestSink& sink) {
  const auto split = [](std::string_view text, std::string_view marker) {
    std::vector<std::string_view> pieces = SplitAtMarkerViews(text, marker);
    // Events are pumped once after each cut, before the pieces are parsed.
    PumpEvents();
    return pieces;
  };
  switch (cut) {
    case ContactBlockCut::AtSimilarPagesLink:
      ParseContactPieces(split(page.bodyText, kSimilarPagesMarker), ContactPieces::Text, page,
                         rules, sink);
      break;
    case ContactBlockCut::AtCachedPageLink:
      ParseContactPieces(split(page.bodyText, kCachedPageMarker), ContactPieces::Text, page, rules,
                         sink);
      break;
    case ContactBlockCut::BetweenListingEntries: {
      // The tags are respelled so that kListingMarker and the listing parser's tags are found in
      // the browser's lower-cased source. The pieces are views into this string, which lives until
      // parsing ends.
      const std::string listing = NormalizeListingMarkup(page.bodyHtml);
      ParseContactPieces(split(listing, kListingMarker), ContactPieces::ListingSource, page, rules,
                         sink);
      break;
    }
    case ContactBlockCut::AtSnapshotLink:
      ParseContactPieces(split(page.bodyText, kSnapshotMarker), ContactPieces::Text, page, rules,
                         sink);
      break;
  }
}

void HarvestResultPage(const PageSnapshot& page, ContactBlockCut cut, const HarvestOptions& options,
                       PageFiles& files, HarvestSink& sink) {
  // Page files come first, and the content-file name they return is what enables the line
  // extractions.
  const std::optional<std::string> contentFile = SavePageFiles(page, options, files, sink);
  if (options.links) EmitResultLinks(page, options, sink);
  EmitLineExtractions(LineEntries(page, contentFile), options, sink);
  if (options.contacts) HarvestResultContacts(page, cut, options.contactRules, sink);
}

}  // namespace sarvex
