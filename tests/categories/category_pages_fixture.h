/*
 * Builds the category pages outside the main window on fake browsers for the form tests. A
 * fourteen-tab lower control is handed to CategoryPages through a host whose callback counts
 * page-button showings, and the services read the current keyword, record status texts and send
 * page turns to each browser's click-by-text. Helpers open forms, report per-site state as lists
 * of 1-based site numbers, click labels by name, write switch values and run deferred deletes.
 * Members are declared in the order they must be built: scratch directory, settings store, browser
 * factory, tab control, then the pages.
 */
#pragma once
// Category pages on fake browsers, outside the main window: a lower page control
// of fourteen pages whose pages 1..13 host the category forms.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "categories/ui/category_form.h"
#include "categories/ui/category_pages.h"
#include "common/codepage.h"
#include "common/settings_store.h"
#include "tests/support/fake_browser.h"
#include "tests/support/fixtures.h"

namespace sarvex::test {

class CategoryPagesTest : public ::testing::Test {
 protected:
  CategoryPagesTest() {
    for (int k = 0; k <= 13; ++k) {
      auto* page = new QWidget;
      // The lower tabs are named suiTabSheet14 to suiTabSheet27, apart from the 1-based
      // suiTabSheet names of a form's site pages.
      page->setObjectName(QString("suiTabSheet%1").arg(14 + k));
      lower.addTab(page, QString::number(k));
    }
    CategoryPages::Host host{&lower, [this](int k) { return lower.widget(k); },
                             [this] { ++pageButtonsShown; }};
    CategoryFormServices services{
        &settings, &browsers, [this] { return keyword; },
        [this](int panel, std::string_view text) { status.emplace_back(panel, text); },
        [](Browser* browser, std::string_view text) { browser->ClickElementsByText(text); }};
    pages = std::make_unique<CategoryPages>(host, services);
    lower.resize(800, 500);
    lower.show();
  }

  CategoryForm* Open(int page, bool allSites, bool searchOnShow) {
    pages->OpenCategoryForm(page, allSites, searchOnShow);
    return pages->CurrentCategoryForm();
  }
  CategoryForm* Form() const { return pages->CurrentCategoryForm(); }
  // Assumes a current form whose browsers come from FakeBrowserFactory; the cast yields null
  // otherwise.
  FakeBrowser* Site(int n) const { return dynamic_cast<FakeBrowser*>(Form()->SiteBrowser(n)); }
  std::vector<int> NavigatedSites() const {
    std::vector<int> sites;
    for (int n = 1; n <= Form()->SiteCount(); ++n) {
      if (!Site(n)->Navigations().empty()) sites.push_back(n);
    }
    return sites;
  }
  std::vector<int> VisibleTabs() const {
    std::vector<int> sites;
    for (int n = 1; n <= Form()->SiteCount(); ++n) {
      if (Form()->SiteTabVisible(n)) sites.push_back(n);
    }
    return sites;
  }
  // Sites whose browser was asked to click `text`.
  std::vector<int> TurnedSites(const std::string& text) const {
    std::vector<int> sites;
    for (int n = 1; n <= Form()->SiteCount(); ++n) {
      for (const std::string& t : Site(n)->ClickTexts()) {
        if (t == text) sites.push_back(n);
      }
    }
    return sites;
  }
  void ClickLabel(const char* name) {
    auto* label = Form()->findChild<QLabel*>(name);
    ASSERT_NE(label, nullptr) << name;
    QTest::mouseClick(label, Qt::LeftButton);
  }
  void Store(const char* key, int n, const char* value) {
    // The switch number becomes the value name under `key`, the layout the forms read their
    // switches from.
    settings.WriteSetting(std::to_string(n), value, key);
  }
  static std::vector<int> Range(int from, int to) {
    std::vector<int> v;
    for (int n = from; n <= to; ++n) v.push_back(n);
    return v;
  }
  static void DeleteClosedForms() {
    // Runs only posted DeferredDelete events, which is when replaced forms are actually destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Declared before settings so the scratch directory exists when the store opens its file.
  ScratchDir dir;
  SettingsStore settings{dir / "settings.db"};
  FakeBrowserFactory browsers;
  QTabWidget lower;
  std::unique_ptr<CategoryPages> pages;
  std::string keyword = Gbk("中文");
  std::vector<std::pair<int, std::string>> status;
  int pageButtonsShown = 0;
};

}  // namespace sarvex::test
