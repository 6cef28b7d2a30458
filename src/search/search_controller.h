#pragma once
// The search: "搜索" asks the engines whose switches are on, "全部搜索" all
// eleven; with a category page showing, that page's category form searches
// instead. The keyword enters the history first.

#include <QObject>
#include <functional>

namespace sarvex {

class EnginePages;
class MessageService;
class SearchEngineTable;
class SwitchStrip;
class TopPanel;

class SearchController : public QObject {
  Q_OBJECT
 public:
  // OpenCategoryForm(page 1..13, allSites, searchOnShow): replaces the category
  // form of that page of the lower page control.
  using CategoryFormOpener = std::function<void(int page, bool allSites, bool searchOnShow)>;

  // `lowerPage` gives the index of the page the lower page control shows.
  SearchController(const SearchEngineTable& engines, MessageService& messages, TopPanel& top,
                   SwitchStrip& switches, EnginePages& pages, std::function<int()> lowerPage,
                   QObject* parent = nullptr);

  void RunSearch(bool searchAll);
  // The argument of the last RunSearch; false before the first.
  bool SearchAll() const { return searchAll_; }

  void SetCategoryFormOpener(CategoryFormOpener opener) { openCategoryForm_ = std::move(opener); }

 private:
  const SearchEngineTable& engines_;
  MessageService& messages_;
  TopPanel& top_;
  SwitchStrip& switches_;
  EnginePages& pages_;
  std::function<int()> lowerPage_;
  CategoryFormOpener openCategoryForm_;
  bool searchAll_ = false;
};

}  // namespace sarvex
