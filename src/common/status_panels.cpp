/*
 * Maps a browser's role and number to the status panel that shows its text, and gives each panel's
 * width.
 */
#include "common/status_panels.h"

namespace sarvex {

int StatusPanelWidth(int panel) { return panel <= 5 ? 100 : 50; }

std::optional<int> StatusPanelOf(BrowserRole role, int number) {
  switch (role) {
    case BrowserRole::TestAddress:
      return 0;
    case BrowserRole::Crawl:
      return 1;
    case BrowserRole::EnginePage:
    case BrowserRole::CategorySite:
      // Thirteen is the highest number kept, since 14 >= kStatusPanelCount - 1.
      if (number < 1 || number >= kStatusPanelCount - 1) return std::nullopt;
      return number;
    case BrowserRole::Other:
      break;
  }
  return std::nullopt;
}

}  // namespace sarvex
