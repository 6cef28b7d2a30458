#include "common/ui/status_panel_bar.h"

#include <QLabel>

#include "common/ui/qt_text.h"

namespace sarvex {
namespace {
constexpr int kBarHeight = 19;
}

StatusPanelBar::StatusPanelBar(QWidget* parent) : QStatusBar(parent) {
  setObjectName("StatusBar1");
  setSizeGripEnabled(false);
  setFixedHeight(kBarHeight);
  // Placed by hand: a layout would make the window at least as wide as all panels.
  auto* strip = new QWidget(this);
  strip->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  strip->setFixedHeight(kBarHeight);
  int x = 0;
  for (int n = 0; n < kStatusPanelCount; ++n) {
    auto* panel = new QLabel(strip);
    panel->setObjectName(QString("StatusBar1Panel%1").arg(n));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(x, 0, StatusPanelWidth(n), kBarHeight);
    x += StatusPanelWidth(n);
    panels_[n] = panel;
  }
  addWidget(strip, 1);
}

void StatusPanelBar::SetPanelText(int panel, std::string_view text) {
  if (panel < 0 || panel >= kStatusPanelCount) return;
  panels_[panel]->setText(FromGbk(text));
}

std::string StatusPanelBar::PanelText(int panel) const {
  if (panel < 0 || panel >= kStatusPanelCount) return {};
  return ToGbk(panels_[panel]->text());
}

void StatusPanelBar::ShowBrowserStatus(BrowserRole role, int number, std::string_view text) {
  if (const auto panel = StatusPanelOf(role, number)) SetPanelText(*panel, text);
}

}  // namespace sarvex
