#pragma once
// Which page a page control shows when its shown page's tab is hidden: the
// nearest visible page with a lower index, else the nearest with a higher one.

#include <vector>

namespace sarvex {

// -1 when no other page is visible.
int PageShownAfterHiding(const std::vector<bool>& visible, int hidden);

}  // namespace sarvex
