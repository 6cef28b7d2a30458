#pragma once
// The status bar's fifteen panels and which browser writes to which: panel n
// shows the last status text of any browser whose Tag is n.

#include <optional>

namespace sarvex {

inline constexpr int kStatusPanelCount = 15;

// Panels 0..5 are 100 wide, panels 6..14 are 50 wide.
int StatusPanelWidth(int panel);

// The panel of a browser's Tag: tags 0..13 have one; panel 14 is never written.
std::optional<int> StatusPanelForTag(int tag);

}  // namespace sarvex
