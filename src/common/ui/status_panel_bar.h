#pragma once
// The status bar (objectName "StatusBar1", panel n "StatusBar1Panel<n>"):
// fifteen text panels of fixed widths, laid side by side from the left; panels
// that do not fit the window are cut off at its right edge rather than widening
// it.

#include <QStatusBar>
#include <array>
#include <string>
#include <string_view>

#include "common/status_panels.h"

class QLabel;

namespace sarvex {

class StatusPanelBar : public QStatusBar {
  Q_OBJECT
 public:
  explicit StatusPanelBar(QWidget* parent = nullptr);

  // Panel 0..14; GBK text. Out-of-range panels are ignored (empty text).
  void SetPanelText(int panel, std::string_view text);
  std::string PanelText(int panel) const;

  // The status text of a browser: to the panel of its role and number, if it
  // has one (StatusPanelOf).
  void ShowBrowserStatus(BrowserRole role, int number, std::string_view text);
  void ShowBrowserStatus(const Browser& browser, std::string_view text) {
    ShowBrowserStatus(browser.Role(), browser.Number(), text);
  }

 private:
  std::array<QLabel*, kStatusPanelCount> panels_{};
};

}  // namespace sarvex
