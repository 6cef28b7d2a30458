#pragma once
// The status bar (objectName "StatusBar1", panel n "StatusBar1Panel<n>"):
// fifteen text panels side by side from the left, sharing the bar's width in
// the proportions of their widths (StatusPanelWidth), so a wider window gives
// every panel more room and a narrower one never widens the window. A text
// longer than its panel is elided in the middle; the panel's tooltip holds the
// whole text.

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
  // The whole text, however much of it the panel shows.
  std::string PanelText(int panel) const;

  // The status text of a browser: to the panel of its role and number, if it
  // has one (StatusPanelOf).
  void ShowBrowserStatus(BrowserRole role, int number, std::string_view text);
  void ShowBrowserStatus(const Browser& browser, std::string_view text) {
    ShowBrowserStatus(browser.Role(), browser.Number(), text);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Places the panels over the strip's width and elides their texts to fit.
  void LayOut();
  void ShowElided(int panel);

  QWidget* strip_ = nullptr;
  std::array<QLabel*, kStatusPanelCount> panels_{};
  std::array<QString, kStatusPanelCount> texts_{};
};

}  // namespace sarvex
