/*
 * Builds the facts of the thirteen category forms from one constant row table, once, on the first
 * call to CategoryForms, and looks them up by name or by page. Each row's UTF-8 captions are
 * converted to GBK, and its host page name comes from its position in the table. Forms that turn
 * pages give every site the usual link texts, except where the exception table names that form and
 * site.
 */
#include "categories/category_form_facts.h"

#include "common/codepage.h"

namespace sarvex {
namespace {

// One form as written in source; its position in kFormRows, not any field, decides its page index.
struct FormRow {
  const char* formName;
  const char* pageCaption;   // UTF-8
  const char* panelCaption;  // UTF-8
  int siteCount;
  const char* switchKey;
  int firstSitePage;
  const char* previousLabel;  // nullptr: no page turning
  const char* nextLabel;
  bool statusTextShown;
  bool userEngines = false;  // its sites are the user's own engines
};

// In page order; page k is host page suiTabSheet<14 + k>.
constexpr FormRow kFormRows[] = {
    {"TFMp3", "mp3歌曲", "mp3", 9, "\\SOFTWARE\\Tolm\\MP3", 2, "Label1", "Label2", true},
    {"TFSong", "歌词", "歌词", 6, "\\SOFTWARE\\Tolm\\SONG", 1, "Label20", "Label19", true},
    {"TFPic", "图片", "图片", 8, "\\SOFTWARE\\Tolm\\PIC", 2, "Label20", "Label19", true},
    {"TFPhy", "视频", "视频", 9, "\\SOFTWARE\\Tolm\\Phy", 1, "Label20", "Label19", true},
    {"TFFilm", "电影", "电影", 8, "\\SOFTWARE\\Tolm\\Film", 1, "Label1", "Label2", false},
    {"TFDict", "词典翻译", "词典", 11, "\\SOFTWARE\\Tolm\\Dict", 1, nullptr, nullptr, true},
    {"TFMap", "地图", "地图", 5, "\\SOFTWARE\\Tolm\\Map", 1, nullptr, nullptr, true},
    {"TFNews", "新闻", "新闻", 8, "\\SOFTWARE\\Tolm\\News", 2, "Label20", "Label19", true},
    {"TFSoft", "软件", "软件", 13, "\\SOFTWARE\\Tolm\\Soft", 1, "Label20", "Label19", true},
    {"TFFtp", "杂项", "杂项", 4, "\\SOFTWARE\\Tolm\\FTP", 1, nullptr, nullptr, false},
    {"TFBuy", "商贸", "商贸", 8, "\\SOFTWARE\\Tolm\\Buy", 1, "Label1", "Label2", true},
    {"TFAsk", "问吧说吧", "问吧说吧", 11, "\\SOFTWARE\\Tolm\\Say", 1, "Label1", "Label2", true},
    // The user's own engines.
    {"TFMy", "自定义", "自定义", 8, "\\SOFTWARE\\Tolm\\MY", 1, "Label20", "Label19", true, true},
};

// Sites whose result pages turn by other link texts than the usual ones.
struct PageTurnException {
  const char* formName;
  int site;
  const char* next;  // UTF-8
  const char* previous;
};

// Matched by form name and 1-based site number. An entry whose site is outside 1..siteCount of its
// form is ignored. Here TFPhy's site 9 is its last of 9, and TFAsk's site 8 is within its 11.
constexpr PageTurnException kPageTurnExceptions[] = {
    {"TFPhy", 9, ">>", "<<"},
    {"TFAsk", 8, "[下一页", "[上一页"},
};

CategoryFormFacts MakeFacts(const FormRow& row, int pageIndex) {
  CategoryFormFacts f;
  f.formName = row.formName;
  f.userEngines = row.userEngines;
  f.pageIndex = pageIndex;
  // Page 1 ("TFMp3") gets "suiTabSheet15"; page 13 ("TFMy") gets "suiTabSheet27".
  f.hostPageName = "suiTabSheet" + std::to_string(14 + pageIndex);
  f.pageCaption = Gbk(row.pageCaption);
  f.panelCaption = Gbk(row.panelCaption);
  f.siteCount = row.siteCount;
  f.switchKey = row.switchKey;
  f.firstSitePage = row.firstSitePage;
  // Only the user-engine form uses its own page control; every other form uses the shared one.
  f.pageControlName = f.userEngines ? "suipage" : "suiPageControl1";
  // A row with no previous label leaves both label names and sitePageTurn empty.
  f.pageTurning = row.previousLabel != nullptr;
  if (f.pageTurning) {
    f.previousLabelName = row.previousLabel;
    f.nextLabelName = row.nextLabel;
    // One entry per site, indexed site - 1. TFPhy's 9 sites get 9 copies of the usual texts, and
    // then index 8 is overwritten with ">>" and "<<".
    f.sitePageTurn.assign(static_cast<std::size_t>(row.siteCount), UsualPageTurnTexts());
    for (const PageTurnException& e : kPageTurnExceptions) {
      // The form name is compared as a string, so the row's pointer and the exception's pointer
      // need not be the same.
      if (f.formName == e.formName && e.site >= 1 && e.site <= row.siteCount) {
        f.sitePageTurn[static_cast<std::size_t>(e.site - 1)] = {Gbk(e.next), Gbk(e.previous)};
      }
    }
  }
  f.statusTextShown = row.statusTextShown;
  return f;
}

}  // namespace

const std::vector<CategoryFormFacts>& CategoryForms() {
  // A function-local static, so the table is built once, on the first call, and later calls return
  // the same vector.
  static const std::vector<CategoryFormFacts> forms = [] {
    std::vector<CategoryFormFacts> v;
    int page = 0;
    // The pre-increment numbers the rows from 1, so the first row gets page 1.
    for (const FormRow& row : kFormRows) v.push_back(MakeFacts(row, ++page));
    return v;
  }();
  return forms;
}

const CategoryFormFacts* FindCategoryForm(std::string_view formName) {
  for (const CategoryFormFacts& f : CategoryForms()) {
    // The first exact, case-sensitive match is returned; every name in the table differs.
    if (f.formName == formName) return &f;
  }
  return nullptr;
}

const CategoryFormFacts* CategoryFormAtPage(int pageIndex) {
  const auto& forms = CategoryForms();
  // Page indices are 1-based; 0, negative values and anything past the last form give nullptr.
  if (pageIndex < 1 || pageIndex > static_cast<int>(forms.size())) return nullptr;
  return &forms[static_cast<std::size_t>(pageIndex - 1)];
}

// Converted anew on each call, not cached.
std::string PreviousPageLabelCaption() { return Gbk("上页"); }
std::string NextPageLabelCaption() { return Gbk("下页"); }

}  // namespace sarvex
