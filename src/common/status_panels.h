#pragma once
// The status bar's fifteen panels and which browser writes to which: the test
// address's goes to panel 0, engine page or category site n's to panel n, the
// deep search's to panel 1.

#include <optional>

#include "common/browser.h"

namespace sarvex {

inline constexpr int kStatusPanelCount = 15;

// Panels 0..5 are 100 wide, panels 6..14 are 50 wide.
int StatusPanelWidth(int panel);

// The panel of a browser: none for the banner and the forum's, nor for an
// engine or site number from 14 on (panel 14 is never written).
std::optional<int> StatusPanelOf(BrowserRole role, int number);

}  // namespace sarvex
