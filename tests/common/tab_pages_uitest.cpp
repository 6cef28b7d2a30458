// Changing a tab repaints the pages only when it moves them: a new tab text or
// a tab shown again that leaves the pages and the current tab where they were
// repaints the tab bar alone; one that moves the current tab repaints the pages.
// Either way the window on screen (its backing store) matches what its widgets
// paint now: nothing is left stale.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPixmap>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <ostream>
#include <vector>

#include "common/ui/page_control.h"
#include "common/ui/tab_pages.h"

namespace sarvex {
namespace {

class CountingPage : public QWidget {
 public:
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
};

class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(watched, event);
  }
};

struct TabChange {
  const char* what;
  int current;
  std::function<void(QTabWidget*)> change;
  bool pagesRepainted;
};

void PrintTo(const TabChange& change, std::ostream* out) { *out << change.what; }

class TabPagesTest : public ::testing::TestWithParam<TabChange> {};

TEST_P(TabPagesTest, RepaintsThePagesOnlyWhenTheChangeMovesThem) {
  const TabChange& c = GetParam();
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* pages = new TabPages(&window);
  layout->addWidget(pages);
  std::vector<CountingPage*> shown;
  // More tabs than the width holds, as in the main window: the tab bar spans it.
  for (const char* caption : {"提取的内容", "百度", "搜狗", "必应", "有道", "雅虎", "中搜", "设置"}) {
    shown.push_back(new CountingPage);
    pages->addTab(shown.back(), QString::fromUtf8(caption));
  }
  pages->setCurrentIndex(c.current);
  window.resize(320, 300);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown[c.current]->paints > 0; }));
  // A busy machine may still be painting the first frames: wait until it stops.
  for (int seen = -1; seen != shown[c.current]->paints;) {
    seen = shown[c.current]->paints;
    QTest::qWait(100);
  }

  CountingPage& current = *shown[c.current];
  const int pagePaintsBefore = current.paints;
  PaintCounter tabBarPaints;
  pages->tabBar()->installEventFilter(&tabBarPaints);
  ASSERT_LT(pages->tabBar()->width(), pages->tabBar()->sizeHint().width());
  const QRect currentTabBefore = pages->tabBar()->tabRect(c.current);
  const QRect pageBefore = current.geometry();
  c.change(pages);
  // The pages, when they are repainted at all, are painted in the same pass as
  // the tab bar; the short wait after it lets a late pass show itself.
  ASSERT_TRUE(QTest::qWaitFor([&] { return tabBarPaints.paints > 0; }));
  // Whether the pages' paint came is checked below, once the late pass had its chance.
  if (c.pagesRepainted) {
    static_cast<void>(QTest::qWaitFor([&] { return current.paints > pagePaintsBefore; }));
  }
  QTest::qWait(100);

  EXPECT_EQ(current.paints > pagePaintsBefore, c.pagesRepainted) << c.what;
  EXPECT_EQ(pages->tabBar()->tabRect(c.current) != currentTabBefore, c.pagesRepainted) << c.what;
  EXPECT_EQ(current.geometry(), pageBefore) << c.what;
  // What is on screen is what the widgets paint now: nothing left stale. Stale
  // pixels stay stale, so waiting for a flush still pending on a busy machine
  // cannot hide them.
  const auto onScreenIsFresh = [&] {
    const QImage onScreen = window.screen()->grabWindow(window.winId()).toImage();
    const QImage fresh = window.grab().toImage();
    return onScreen.convertToFormat(QImage::Format_RGB32) == fresh.convertToFormat(QImage::Format_RGB32);
  };
  EXPECT_TRUE(QTest::qWaitFor(onScreenIsFresh, 2000)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TabPagesTest,
    ::testing::Values(
        TabChange{"a loading mark on a tab right of the current one", 1,
                  [](QTabWidget* pages) {
                    SetPageTabText(pages, 5, QString::fromUtf8("雅虎 …"));
                    EXPECT_EQ(pages->tabText(5), QString::fromUtf8("雅虎 …"));
                  },
                  false},
        TabChange{"showing a tab that is shown already, after a new text", 1,
                  [](QTabWidget* pages) {
                    SetPageTabText(pages, 2, QString::fromUtf8("搜狗 ○"));
                    SetPageTabVisible(pages, 2, true);
                  },
                  false},
        TabChange{"a longer text on a tab left of the current one", 2,
                  [](QTabWidget* pages) {
                    SetPageTabText(pages, 1, QString::fromUtf8("百度 … 百度 … 百度"));
                  },
                  true},
        TabChange{"hiding a tab left of the current one", 2,
                  [](QTabWidget* pages) { SetPageTabVisible(pages, 1, false); }, true}));

}  // namespace
}  // namespace sarvex
