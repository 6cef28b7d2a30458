#include "search/engine_page_state.h"

#include "common/codepage.h"
#include "search/result_page_layouts.h"

namespace sarvex {
namespace {

constexpr std::string_view kSnapshotMarkerUtf8 = "快照";
// Verification pages are short; a results page that merely mentions one of the
// phrases (a search for "验证码", say) is no verification page.
constexpr std::size_t kLongestVerificationText = 16 * 1024;

bool Contains(std::string_view text, std::string_view part) {
  return !part.empty() && text.find(part) != std::string_view::npos;
}

bool AsksForVerification(const PageSnapshot& page, const SearchEngine* engine) {
  const VerificationMarks marks = VerificationMarksOf(engine);
  const std::string address = LowerAscii(page.address);
  for (std::string_view part : marks.addressParts) {
    if (Contains(address, part)) return true;
  }
  if (!page.resultBlocks.empty() || page.bodyText.size() > kLongestVerificationText) return false;
  for (std::string_view phrase : marks.textPhrases) {
    if (Contains(page.bodyText, Utf8ToGbk(phrase))) return true;
  }
  return false;
}

}  // namespace

EnginePageState ClassifyEnginePage(const PageSnapshot& page, const SearchEngine* engine) {
  // A server's error page holds no results, whatever it says.
  if (page.httpStatus >= 400) return EnginePageState::LoadFailed;
  if (AsksForVerification(page, engine)) return EnginePageState::VerificationNeeded;
  static const std::string snapshotMarker = Utf8ToGbk(kSnapshotMarkerUtf8);
  // A page whose results the harvest cuts into rows: result blocks, or parts
  // that repeat one shape and hold numbers or addresses (a listing's entries,
  // a directory's companies).
  if (!page.resultBlocks.empty() || !page.repeatedParts.empty() ||
      Contains(page.bodyText, snapshotMarker)) {
    return EnginePageState::Results;
  }
  const std::string_view nextPageText = engine ? engine->pageTurn.next : std::string_view();
  for (const PageLink& link : page.links) {
    if (!nextPageText.empty() && link.text.starts_with(nextPageText))
      return EnginePageState::Results;
  }
  return EnginePageState::NoResults;
}

std::string EnginePageStateMark(EnginePageState state) {
  switch (state) {
    case EnginePageState::Loading:
      return Gbk(" …");
    case EnginePageState::Results:
      return {};
    case EnginePageState::NoResults:
      return Gbk(" ○");
    case EnginePageState::VerificationNeeded:
      return Gbk(" ！");
    case EnginePageState::LoadFailed:
      return Gbk(" ×");
  }
  return {};
}

std::string EnginePageStateText(EnginePageState state) {
  switch (state) {
    case EnginePageState::NoResults:
      return Gbk("没有结果");
    case EnginePageState::VerificationNeeded:
      return Gbk("需要验证：请在此页完成验证，之后的结果页照常提取");
    default:
      return {};
  }
}

}  // namespace sarvex
