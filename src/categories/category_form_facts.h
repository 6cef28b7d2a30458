#pragma once
// What tells the thirteen category forms apart: where each one lives in the
// main window, its switch key, the site page it shows first, its page-turning
// labels and link texts, and whether its browsers report status text. The forms
// are built from these facts and the site tables. Texts are GBK bytes.

#include <string>
#include <string_view>
#include <vector>

#include "search/page_turn_texts.h"

namespace sarvex {

// The names are objectNames: tests and the site table know the forms by them.
struct CategoryFormFacts {
  std::string formName;      // "TFMp3" .. "TFMy"
  int pageIndex = 0;         // page of the lower page control, 1..13
  std::string hostPageName;  // "suiTabSheet15" .. "suiTabSheet27"
  std::string pageCaption;   // caption of the host page
  std::string panelCaption;  // caption of the form's panel
  // The form "自定义": its sites are the user's own engines, edited on its pages.
  bool userEngines = false;
  int siteCount = 0;
  // Key of the site switches, one value "1".."N" per site. The store matches key
  // paths without regard to case, so the spellings some forms use for reading
  // and writing ("Soft"/"soft", "Buy"/"buy") name this one key.
  std::string switchKey;
  int firstSitePage = 1;        // site whose page is shown first, 1-based
  std::string pageControlName;  // "suiPageControl1"; "suipage" for the user's engines
  bool pageTurning = false;
  std::string previousLabelName;  // the "上页" label, when pageTurning
  std::string nextLabelName;      // the "下页" label, when pageTurning
  // Link texts of sites 1..N (index n - 1); empty when !pageTurning.
  std::vector<PageTurnTexts> sitePageTurn;
  bool statusTextShown = false;  // browsers' status text goes to the main status bar
};

// The thirteen forms in page order (pages 1..13).
const std::vector<CategoryFormFacts>& CategoryForms();

// The form of that name or page index, or nullptr.
const CategoryFormFacts* FindCategoryForm(std::string_view formName);
const CategoryFormFacts* CategoryFormAtPage(int pageIndex);

// Captions of the two page-turning labels.
std::string PreviousPageLabelCaption();  // "上页"
std::string NextPageLabelCaption();      // "下页"

}  // namespace sarvex
