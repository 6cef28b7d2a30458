#include "common/status_panels.h"

namespace sarvex {

int StatusPanelWidth(int panel) { return panel <= 5 ? 100 : 50; }

std::optional<int> StatusPanelForTag(int tag) {
  if (tag < 0 || tag >= kStatusPanelCount - 1) return std::nullopt;
  return tag;
}

}  // namespace sarvex
