#pragma once
// The result-page harvester: what one completed page yields under the options
// of the settings page. Lines, jobs and contact records go to the sink as they
// are found; events are pumped after each link and each character-run line, and
// the contact parser pumps as it reads.
//
// The page must stay unchanged while a call runs (pass a copy of the browser's
// snapshot): a handler run by the pump may harvest another page meanwhile.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/browser.h"
#include "harvest/harvest_options.h"
#include "harvest/harvest_sink.h"
#include "harvest/link_address.h"
#include "harvest/page_files.h"
#include "search/search_engine.h"

namespace sarvex {

// The marker after each result of most engines and of crawled pages.
inline constexpr std::string_view kSnapshotMarker = "\xBF\xEC\xD5\xD5";  // 快照

// Harvests a result page whose contact blocks are cut by `cut` (its engine's, or
// AtSnapshotLink for the test address and pages of no engine): page files and
// their jobs, links, delimited text, double-byte and single-byte characters,
// contact records, in this order.
void HarvestResultPage(const PageSnapshot& page, ContactBlockCut cut, const HarvestOptions& options,
                       PageFiles& files, HarvestSink& sink);

// The steps the deep crawl shares with the result pages.

// Page files: always takes two counter values (source, content). Writes the
// source with saveSource and the content with saveContent, and starts the jobs
// the options ask for on each file written; a file that cannot be written gets
// no jobs. Returns, with saveContent, the name of the content file (GBK).
std::optional<std::string> SavePageFiles(const PageSnapshot& page, const HarvestOptions& options,
                                         PageFiles& files, HarvestSink& sink);

// What the per-line extractions run over: nothing, or, when the content was
// saved, the page text (a view into it). The name of the content file is no
// entry: it is not on the page, and its characters are no harvest.
std::vector<std::string_view> LineEntries(const PageSnapshot& page,
                                          const std::optional<std::string>& contentFile);

// Delimited text, double-byte and single-byte characters over `lines`.
void EmitLineExtractions(const std::vector<std::string_view>& lines, const HarvestOptions& options,
                         HarvestSink& sink);

// The first test of every link, on the result pages and in the crawl: false for
// a script address and for a link whose non-empty text lacks the non-empty
// link-text word.
bool LinkReachesWordRule(std::string_view lowerAddress, std::string_view linkText,
                         std::string_view linkTextWord);

// The word rule of the result pages: with no include word every address passes;
// otherwise it must contain each non-empty include word and no non-empty exclude
// word, all as typed (an include word with a capital letter never matches), in
// the lower-cased address or its decoded form.
bool ResultLinkWordsPass(const LinkAddress& address, const HarvestOptions& options);

// The contact blocks of a result page cut by `cut`, each read by its parser
// under `rules`.
void HarvestResultContacts(const PageSnapshot& page, ContactBlockCut cut, ContactRules rules,
                           HarvestSink& sink);

// What the pieces cut at a page's marker are: page text for the contact parser,
// or the listing's source, whose first piece (before the first entry) is skipped.
enum class ContactPieces { Text, ListingSource };

// Parses the pieces a page's marker cut, each as one block. When the marker cut
// nothing apart (one piece or none) and the page has at least two result blocks
// (PageSnapshot::resultBlocks), each result block is parsed as page text instead.
// Under the labelled rules a page of text left whole is first read as a
// directory (RepeatedCompanyRecords), and a whole page lends its title's company
// name to its record.
void ParseContactPieces(const std::vector<std::string_view>& pieces, ContactPieces kind,
                        const PageSnapshot& page, ContactRules rules, HarvestSink& sink);

}  // namespace sarvex
