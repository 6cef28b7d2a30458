#pragma once
// A tab widget that repaints its pages only when its layout moves.
//
// A plain QTabWidget lays itself out again and repaints itself whole, pages
// and all, each time its tab bar asks for a new layout, which the tab bar does
// whenever a tab's text changes. With a loading mark put on and taken off each
// engine tab, every search repainted the whole window some thirty times. Here a
// new layout that leaves the tab bar, the pages and the current tab where they
// were repaints nothing more: the tab bar has already repainted itself.

#include <QRect>
#include <QTabWidget>

class QEvent;

namespace sarvex {

class TabPages : public QTabWidget {
 public:
  explicit TabPages(QWidget* parent = nullptr);

 protected:
  bool event(QEvent* event) override;

 private:
  // Where the style puts the parts for the tab bar as it is now.
  struct Placement {
    QRect tabBar;
    QRect pane;
    QRect pages;
    QRect currentTab;
    bool operator==(const Placement&) const = default;
  };
  Placement Planned() const;
  // The planned placement is the one laid out last and the widgets are still there.
  bool StillInPlace(const Placement& planned) const;

  Placement laidOut_;
};

}  // namespace sarvex
