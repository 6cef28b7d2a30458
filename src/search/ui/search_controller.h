#pragma once
// The search: "搜索" asks the engines whose switches are on, "全部搜索" all
// eleven; with a category page showing, that page's category form searches
// instead. The keyword enters the history first. Characters of the keyword that
// GBK cannot hold go out as "?"; the status bar says so.

#include <QObject>
#include <functional>
#include <string>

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

  // Shows a GBK text in the status bar.
  using StatusText = std::function<void(const std::string&)>;

  // `lowerPage` gives the index of the page the lower page control shows.
  SearchController(const SearchEngineTable& engines, MessageService& messages, TopPanel& top,
                   SwitchStrip& switches, EnginePages& pages, std::function<int()> lowerPage,
                   StatusText showStatus, QObject* parent = nullptr);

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
  StatusText showStatus_;
  CategoryFormOpener openCategoryForm_;
  bool searchAll_ = false;
};

}  // namespace sarvex
