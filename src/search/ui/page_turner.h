#pragma once
// Page turning by the result pages' own links: "下一页" and "上一页" click, in
// every browser of a row taking part, each element whose text begins with that
// row's link text. Auto-paging turns to the next page every 20 seconds until it
// is switched off.

#include <QObject>
#include <functional>
#include <string_view>

#include "search/page_turning.h"

class QPushButton;
class QTimer;
class QWidget;

namespace sarvex {

class Browser;

class PageTurner : public QObject {
  Q_OBJECT
 public:
  struct Rows {
    std::function<Browser*(int row)> browser;        // row 1..12
    std::function<PageTurnSwitchStates()> switches;  // the twelve switches
    std::function<bool()> searchAll;                 // the last search was of all engines
    // Row n shows a page on which the user must act first (a verification
    // page): it is not turned until it shows results again.
    std::function<bool(int row)> waitsForUser;
  };

  PageTurner(const SearchEngineTable& engines, Rows rows, QObject* parent = nullptr);

  // Clicks every element of the browser's current document whose text begins
  // with `text` (GBK). Nothing when the browser has loaded nothing.
  static void ClickLinkByText(Browser* browser, std::string_view text);

  // The auto-paging section of the settings page, holding its on/off button.
  QWidget* CreateAutoPagingSection(QWidget* parent);

  bool AutoPaging() const;

  void TurnToNextPage();
  void TurnToPreviousPage();
  void ToggleAutoPaging();
  void OnAutoPagingTimer();

 private:
  void Turn(PageTurn turn);

  const SearchEngineTable& engines_;
  Rows rows_;
  // The objectName each carries.
  QTimer* autoPagingTimer_;                  // "Timer2"
  QPushButton* autoPagingButton_ = nullptr;  // "suiButton5"
};

}  // namespace sarvex
