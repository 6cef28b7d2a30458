#pragma once
// One category form: a row of site switches above a page per site, each page
// filled by the site's browser. All thirteen forms are this class, told apart by
// their facts and site table; the form of the user's own engines adds its slot
// editing (user_engines_form.h).
//
// Site n (1..N) has switch n, page n and the browser of Tag n. The switches are
// kept in the settings store under the form's key; the form searches the main
// keyword box's text when it is shown, if it was made to, and only then turns
// its pages.

#include <QWidget>
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "categories/category_form_facts.h"
#include "categories/category_site_table.h"
#include "search/page_turning.h"

class QCheckBox;
class QLabel;
class QTabWidget;

namespace sarvex {

class Browser;
class BrowserFactory;
class SettingsStore;

// What a category form uses of the main window.
struct CategoryFormServices {
  SettingsStore* settings = nullptr;
  BrowserFactory* browsers = nullptr;
  std::function<std::string()> keyword;                             // the keyword box's text, GBK
  std::function<void(int site, std::string_view text)> showStatus;  // in the status bar
  std::function<void(Browser*, std::string_view text)> clickLinkByText;
};

class CategoryForm : public QWidget {
  Q_OBJECT
 public:
  // `sites`: the form's site table, row n being site n (the form of the user's
  // own engines passes none).
  CategoryForm(const CategoryFormFacts& facts, std::vector<CategorySite> sites,
               CategoryFormServices services, QWidget* parent = nullptr);
  ~CategoryForm() override;

  const CategoryFormFacts& Facts() const { return facts_; }
  int SiteCount() const { return facts_.siteCount; }

  // The two flags, set once right after the form is made.
  void SetFlags(bool allSites, bool searchOnShow);
  bool AllSites() const { return allSites_; }
  bool SearchOnShow() const { return searchOnShow_; }

  QCheckBox* Switch(int n) const;  // 1..N, or nullptr
  QWidget* SitePage(int n) const;
  Browser* SiteBrowser(int n) const;
  QTabWidget* Pages() const { return pages_; }
  bool SiteTabVisible(int n) const;

  // Handlers.
  // The show step: switches and tabs from the store, then, when the form searches
  // on show, each site taking part navigated; every browser made silent. Runs
  // once per form.
  void RunShowStep();
  // Shared by every switch: stores its state and shows or hides its site's tab.
  void OnSiteSwitchChanged(int n);
  // A page of a site finished loading: its tab shows.
  void OnSitePageCompleted(Browser& browser);
  void ShowSiteStatus(Browser& browser, std::string_view text);
  // "上页" and "下页": every site taking part by the switch values stored now.
  void TurnSitePages(PageTurn turn);

 protected:
  // Slot forms set the first part of the show step for site n here.
  virtual void ShowSiteSlot(int /*n*/) {}
  // The address site n is sent to for `keyword`.
  virtual std::string SiteAddress(int n, const std::string& keyword) const;

  // Caption of switch n and of page n.
  void SetSiteCaption(int n, std::string_view caption);  // GBK
  const CategoryFormServices& Services() const { return services_; }

 private:
  void BuildForm();
  QWidget* BuildCaptionStrip();
  void ShowSite(int n, const std::string& keyword);

  CategoryFormFacts facts_;
  std::vector<CategorySite> sites_;
  CategoryFormServices services_;
  bool allSites_ = false;
  bool searchOnShow_ = false;
  bool shown_ = false;
  // The controls and the objectName each carries. The form, its page control
  // and its page-turning labels are named by its facts, its panel "suiPanel1";
  // those of site n:
  QTabWidget* pages_ = nullptr;
  std::vector<QCheckBox*> switches_;  // "suiCheckBox<n>"
  std::vector<QWidget*> sitePages_;   // "suiTabSheet<n>"
  std::vector<Browser*> browsers_;    // views "CppWebBrowser<n>"
};

// A fresh form of page k (1..13) of the main window's lower page control, with
// its site table (the user's own engines: their slots); nullptr for another k.
// `siteHost`, when not empty, replaces the host of every fixed site (tests point
// the sites at a local server).
CategoryForm* CreateCategoryForm(int page, CategoryFormServices services,
                                 const std::string& siteHost = {});

}  // namespace sarvex
