/*
 * Chooses the page a page control shows after the shown page's tab is hidden.
 */
#include "common/tab_choice.h"

namespace sarvex {

int PageShownAfterHiding(const std::vector<bool>& visible, int hidden) {
  const int count = static_cast<int>(visible.size());
  // Lower indexes come first; those past the end of `visible` are skipped.
  for (int i = hidden - 1; i >= 0; --i) {
    if (i < count && visible[i]) return i;
  }
  for (int i = hidden + 1; i < count; ++i) {
    if (i >= 0 && visible[i]) return i;
  }
  return -1;
}

}  // namespace sarvex
