#pragma once
// The thirteen category pages of the main window's lower page control and the
// one category form that lives in them: selecting page k (1..13), or searching
// while it shows, replaces whatever form there was by a fresh form of page k.

#include <QObject>
#include <QPointer>
#include <functional>
#include <string>

#include "categories/ui/category_form.h"

class QTabWidget;

namespace sarvex {

class CategoryPages : public QObject {
  Q_OBJECT
 public:
  struct Host {
    QTabWidget* lowerPages = nullptr;
    std::function<QWidget*(int)> hostPage;  // the page of category 1..13
    std::function<void()> showPageButtons;  // shows "上一页" and "下一页"
  };

  CategoryPages(Host host, CategoryFormServices services, QObject* parent = nullptr);

  // Closes the current form (it is freed once the running event has returned),
  // makes a form of page k with the two flags and embeds it in its host page.
  void OpenCategoryForm(int page, bool allSites, bool searchOnShow);
  // Puts the form into its host page, filling it, shows it (its show step runs)
  // and makes it the current form.
  void EmbedCategoryForm(CategoryForm* form, QWidget* hostPage);
  // The live category form, or nullptr.
  CategoryForm* CurrentCategoryForm() const { return current_; }

  // Sends every fixed site to this host instead ("127.0.0.1:port"); empty for
  // the sites' own hosts.
  void SetSiteHost(std::string host) { siteHost_ = std::move(host); }

  // Category page k became the shown page: a blank form of it, and on the mp3
  // page the page-turning buttons.
  void OnCategoryPageShown(int page);

 private:
  void LowerPageChanged(int index);

  Host host_;
  CategoryFormServices services_;
  QPointer<CategoryForm> current_;
  std::string siteHost_;
};

}  // namespace sarvex
