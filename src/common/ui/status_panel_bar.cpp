#include "common/ui/status_panel_bar.h"

#include <QEvent>
#include <QLabel>
#include <algorithm>

#include "common/ui/qt_text.h"

namespace sarvex {
namespace {
constexpr int kBarHeight = 19;

int TotalPanelWidth() {
  int total = 0;
  for (int n = 0; n < kStatusPanelCount; ++n) total += StatusPanelWidth(n);
  return total;
}

// Keeps the whole text of a panel from widening the bar: the label is sized by
// hand, never by its text.
class PanelLabel : public QLabel {
 public:
  using QLabel::QLabel;
  QSize minimumSizeHint() const override { return {0, kBarHeight}; }
  QSize sizeHint() const override { return {0, kBarHeight}; }
};

}  // namespace

StatusPanelBar::StatusPanelBar(QWidget* parent) : QStatusBar(parent) {
  setObjectName("StatusBar1");
  setSizeGripEnabled(false);
  setFixedHeight(kBarHeight);
  // Placed by hand: a layout would make the window at least as wide as all panels.
  strip_ = new QWidget(this);
  strip_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  strip_->setFixedHeight(kBarHeight);
  for (int n = 0; n < kStatusPanelCount; ++n) {
    auto* panel = new PanelLabel(strip_);
    panel->setObjectName(QString("StatusBar1Panel%1").arg(n));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panels_[n] = panel;
  }
  addWidget(strip_, 1);
  strip_->installEventFilter(this);
  LayOut();
}

bool StatusPanelBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == strip_ && event->type() == QEvent::Resize) LayOut();
  return QStatusBar::eventFilter(watched, event);
}

void StatusPanelBar::LayOut() {
  // Below half their widths the panels stop shrinking; those that do not fit
  // are cut off at the bar's right edge.
  const int total = TotalPanelWidth();
  const int room = std::max(strip_->width(), total / 2);
  int x = 0;
  int weight = 0;
  for (int n = 0; n < kStatusPanelCount; ++n) {
    weight += StatusPanelWidth(n);
    // Rounded at the running sum: the panels fill the width to the pixel.
    const int end = static_cast<int>(static_cast<long long>(room) * weight / total);
    panels_[n]->setGeometry(x, 0, end - x, kBarHeight);
    x = end;
    ShowElided(n);
  }
}

void StatusPanelBar::ShowElided(int panel) {
  QLabel* label = panels_[panel];
  const int room = label->contentsRect().width() - 2 * label->margin() - 4;
  label->setText(
      label->fontMetrics().elidedText(texts_[panel], Qt::ElideMiddle, std::max(room, 0)));
}

void StatusPanelBar::SetPanelText(int panel, std::string_view text) {
  if (panel < 0 || panel >= kStatusPanelCount) return;
  texts_[panel] = FromGbk(text);
  panels_[panel]->setToolTip(texts_[panel]);
  ShowElided(panel);
}

std::string StatusPanelBar::PanelText(int panel) const {
  if (panel < 0 || panel >= kStatusPanelCount) return {};
  return ToGbk(texts_[panel]);
}

void StatusPanelBar::ShowBrowserStatus(BrowserRole role, int number, std::string_view text) {
  if (const auto panel = StatusPanelOf(role, number)) SetPanelText(*panel, text);
}

}  // namespace sarvex
