// Saves the README's pictures of the main window, made against the fixture
// server (nothing here reaches the internet), into <folder>:
//   search.png    an engine's page after "全部搜索", its state marks on the tabs;
//   contacts.png  the contact list with its rows and the source of one row;
//   crawl.png     the deep-search page after a crawl of the fixture site.
// Run by scripts/screenshot.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolTip>
#include <cstdio>

#include "window_session.h"

namespace {

constexpr int kPaintMs = 10000;

// True when the widget shows more than one colour: a browser that has just
// become visible is blank until its first frame arrives.
bool Painted(QWidget* widget) {
  const QImage image = widget->grab().toImage();
  for (int y = 0; y < image.height(); y += 4) {
    for (int x = 0; x < image.width(); x += 4) {
      if (image.pixel(x, y) != image.pixel(0, 0)) return true;
    }
  }
  return false;
}

template <typename Widget>
Widget* Find(QWidget& window, const char* name) {
  auto* widget = window.findChild<Widget*>(name);
  if (!widget) std::fprintf(stderr, "window_screenshots: the window has no %s\n", name);
  return widget;
}

// Brings `widget` to the front of every page control it sits in.
void ShowPageOf(QWidget* widget) {
  for (QWidget* child = widget; child && child->parentWidget(); child = child->parentWidget()) {
    if (auto* pages = qobject_cast<QTabWidget*>(child->parentWidget()->parentWidget())) {
      if (pages->indexOf(child) >= 0) pages->setCurrentWidget(child);
    }
  }
}

// The window as it is on screen: its own picture, with the tooltip over it when
// one shows (a tooltip is a window of its own).
QImage WindowPicture(QWidget& window) {
  QImage picture = window.grab().toImage();
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->inherits("QTipLabel") && top->isVisible()) {
      QPainter painter(&picture);
      painter.drawPixmap(window.mapFromGlobal(top->pos()), top->grab());
    }
  }
  return picture;
}

bool Save(QWidget& window, const QString& folder, const char* name) {
  const QString file = folder + "/" + name;
  if (!WindowPicture(window).save(file)) {
    std::fprintf(stderr, "window_screenshots: cannot write %s\n", qPrintable(file));
    return false;
  }
  std::printf("%s\n", qPrintable(file));
  return true;
}

// The contact list with the tooltip that names the source of its last row, so
// that the tooltip covers no row.
bool ShowContactSource(sarvex::MainWindow& window) {
  auto* view = Find<QTableView>(window, "LVUsers");
  if (!view || view->model()->rowCount() == 0) {
    std::fprintf(stderr, "window_screenshots: the search gave no contact rows\n");
    return false;
  }
  ShowPageOf(view);
  const QModelIndex cell = view->model()->index(view->model()->rowCount() - 1, 0);
  const QRect rect = view->visualRect(cell);
  const QPoint point = view->viewport()->mapToGlobal(rect.center());
  QToolTip::showText(point, cell.data(Qt::ToolTipRole).toString(), view->viewport());
  return sarvex::test::WaitUntil([] { return QToolTip::isVisible(); }, kPaintMs);
}

// Crawls the fixture site from its index page until three pages are done, then
// stops and shows the list of the pages done.
bool Crawl(sarvex::MainWindow& window, sarvex::test::FixtureServer& server) {
  auto* start = Find<QLineEdit>(window, "eUrl");
  auto* include = Find<QLineEdit>(window, "k1");
  auto* find = Find<QPushButton>(window, "suiButton6");
  auto* visited = Find<QPlainTextEdit>(window, "mOver");
  auto* stop = Find<QCheckBox>(window, "cbStop");
  if (!start || !include || !find || !visited || !stop) return false;
  ShowPageOf(start);
  start->setText(QString::fromStdString(server.Address("/site?fixture=crawl_index")));
  include->setText("fixture=crawl");  // the fixture site's own links only
  find->click();
  if (!sarvex::test::WaitUntil([visited] { return visited->blockCount() >= 3; }, 60000)) {
    std::fprintf(stderr, "window_screenshots: the crawl did not get through three pages\n");
    return false;
  }
  stop->click();
  ShowPageOf(visited);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setApplicationName("Sarvex");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  sarvex::bench::InitLikeMain();
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
  QDir().mkpath(folder);

  sarvex::bench::WindowSession session;
  // Engine 2's results are company listings, so the search gives contact rows.
  session.Server().Route("^/s\\?wd=", "harvest_contacts");
  sarvex::MainWindow& window = session.Window();
  window.show();
  auto* contacts = Find<QCheckBox>(window, "cbAll");
  if (!contacts) return 1;
  if (!contacts->isChecked()) contacts->click();

  if (!session.SearchAll(QString::fromUtf8("有限公司"), 120000)) {
    std::fprintf(stderr, "window_screenshots: the engine pages did not complete\n");
    return 1;
  }
  QWidget* results = window.Engines().Page(2);
  window.UpperPages()->setCurrentWidget(results);
  sarvex::test::WaitUntil([results] { return Painted(results); }, kPaintMs);
  if (!Save(window, folder, "search.png")) return 1;

  if (!ShowContactSource(window) || !Save(window, folder, "contacts.png")) return 1;
  QToolTip::hideText();
  sarvex::test::WaitUntil([] { return !QToolTip::isVisible(); }, kPaintMs);

  if (!Crawl(window, session.Server())) return 1;
  // The page under way finishes loading and is drawn.
  sarvex::test::WaitUntil([] { return false; }, 2000);
  return Save(window, folder, "crawl.png") ? 0 : 1;
}
