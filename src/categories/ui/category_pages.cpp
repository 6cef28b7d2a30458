/*
 * Watches the main window's lower tab widget and keeps at most one category form alive in the
 * thirteen category host pages. When a category tab becomes current, the old form is closed and a
 * fresh one is built, flagged, embedded and run through its show step. current_ is a QPointer, so
 * it becomes null once the form is freed.
 */
#include "categories/ui/category_pages.h"

#include <QLayout>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/error_guard.h"

namespace sarvex {
namespace {

constexpr int kFirstCategoryPage = 1;
constexpr int kLastCategoryPage = 13;
constexpr int kMp3Page = 1;  // showing it shows the page-turning buttons too

}  // namespace

CategoryPages::CategoryPages(Host host, CategoryFormServices services, QObject* parent)
    : QObject(parent), host_(std::move(host)), services_(std::move(services)) {
  if (host_.lowerPages) {
    connect(host_.lowerPages, &QTabWidget::currentChanged, this, &CategoryPages::LowerPageChanged);
  }
}

// A tab index becomes a category by comparing its widget with each host page from 1 to 13. The
// first match wins, and any other tab is ignored.
void CategoryPages::LowerPageChanged(int index) {
  QWidget* shown = host_.lowerPages->widget(index);
  for (int page = kFirstCategoryPage; page <= kLastCategoryPage; ++page) {
    if (shown && host_.hostPage && host_.hostPage(page) == shown) {
      OnCategoryPageShown(page);
      return;
    }
  }
}

void CategoryPages::OnCategoryPageShown(int page) {
  Guarded("OnCategoryPageShown", [&] {
    if (page == kMp3Page && host_.showPageButtons) host_.showPageButtons();
    OpenCategoryForm(page, false, false);
  });
}

void CategoryPages::OpenCategoryForm(int page, bool allSites, bool searchOnShow) {
  Guarded("OpenCategoryForm", [&] {
    QWidget* hostPage = host_.hostPage ? host_.hostPage(page) : nullptr;
    if (!hostPage) return;
    if (current_) {
      CategoryForm* old = current_;
      // current_ is cleared before close, so the closing form is never handed out as current.
      current_ = nullptr;
      old->close();
    }
    CategoryForm* form = CreateCategoryForm(page, services_, siteHost_);
    if (!form) return;
    form->SetFlags(allSites, searchOnShow);
    EmbedCategoryForm(form, hostPage);
  });
}

void CategoryPages::EmbedCategoryForm(CategoryForm* form, QWidget* hostPage) {
  QLayout* layout = hostPage->layout();
  if (!layout) {
    layout = new QVBoxLayout(hostPage);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  form->setParent(hostPage);
  layout->addWidget(form);
  current_ = form;
  form->show();
  // The form is shown first; its flags were already set by OpenCategoryForm.
  form->RunShowStep();
}

}  // namespace sarvex
