// Window figures, with the real browser engine on the fixture server:
//   - start: from process start to the main window's first paint, in fresh
//     processes made as main() makes them (median of several);
//   - search: from pressing "全部搜索" to all eleven engine pages complete, the
//     first time (browser processes starting) and again (warm), twenty times:
//     the engine keeps earlier pages of each tab, and repeated searches settle
//     some 20 ms slower and 130 MiB larger than the first few;
//   - memory: PSS and RSS summed over the process and every process under it
//     (the browser engine's), without the fixture server, shown before the
//     first search and after the last.
// Run with the offscreen platform (and, as root, the engine's --no-sandbox).
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "window_session.h"

namespace {

using sarvex::bench::WindowSession;

constexpr int kStartRuns = 5;
constexpr int kWarmSearches = 20;
constexpr int kSearchTimeoutMs = 120000;

// Milliseconds since this process started, as the kernel counts it.
double MillisecondsSinceProcessStart() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // Fields after the command name, which ends at the last ')'; starttime is field 22.
  std::istringstream rest(text.substr(text.rfind(')') + 2));
  std::string field;
  for (int i = 3; i <= 22; ++i) rest >> field;
  const double started = std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return (static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9 - started) * 1000.0;
}

// Stops the event loop at the window's first paint.
class FirstPaint : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !painted) {
      painted = true;
      atMs = MillisecondsSinceProcessStart();
      QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
    return QObject::eventFilter(watched, event);
  }
  bool painted = false;
  double atMs = 0;
};

int StartOnce(int argc, char** argv) {
  QCoreApplication::setApplicationName("Sarvex");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  sarvex::bench::InitLikeMain();
  sarvex::test::ScratchDir dir;
  std::filesystem::create_directories(dir / "tmp");
  sarvex::WebEngineBrowserFactory browsers(QString::fromStdString((dir / "browser").string()));
  sarvex::MainWindowSetup setup;
  setup.paths = {dir / "config" / "settings.db", dir / "data", dir / "tmp"};
  setup.browserFactory = &browsers;
  sarvex::MainWindow window(std::move(setup));
  FirstPaint paint;
  window.installEventFilter(&paint);
  window.show();
  QApplication::exec();
  std::printf("%.1f\n", paint.atMs);
  return paint.painted ? 0 : 1;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct TreeMemory {
  long pssKiB = 0;
  long rssKiB = 0;
  int processes = 0;
  int renderers = 0;
};

std::string ReadText(const std::string& path) {
  std::ifstream file(path);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::string CommandLine(int pid) { return ReadText("/proc/" + std::to_string(pid) + "/cmdline"); }

int ParentOf(int pid) {
  const std::string stat = ReadText("/proc/" + std::to_string(pid) + "/stat");
  const auto close = stat.rfind(')');
  if (close == std::string::npos || close + 2 > stat.size()) return 0;  // gone meanwhile
  std::istringstream rest(stat.substr(close + 2));
  std::string state;
  int parent = 0;
  rest >> state >> parent;
  return parent;
}

// The process and all its descendants, but not the fixture server: it stands
// in for the web.
std::vector<int> ProcessTree(int root) {
  std::multimap<int, int> children;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    children.emplace(ParentOf(std::stoi(name)), std::stoi(name));
  }
  std::vector<int> tree{root};
  for (std::size_t i = 0; i < tree.size(); ++i) {
    const auto [begin, end] = children.equal_range(tree[i]);
    for (auto it = begin; it != end; ++it) {
      if (CommandLine(it->second).find("fixture_server.py") == std::string::npos) {
        tree.push_back(it->second);
      }
    }
  }
  return tree;
}

long RollupKiB(const std::string& rollup, const std::string& label) {
  const auto at = rollup.find("\n" + label + ":");
  return at == std::string::npos ? 0 : std::stol(rollup.substr(at + label.size() + 2));
}

// Renderers are forked by the engine's zygote and keep its command line: a
// zygote process whose parent is a zygote too.
bool IsRenderer(int pid) {
  const auto zygote = [](int p) {
    return CommandLine(p).find("--type=zygote") != std::string::npos;
  };
  return zygote(pid) && zygote(ParentOf(pid));
}

TreeMemory MeasureTree() {
  TreeMemory memory;
  for (int pid : ProcessTree(getpid())) {
    const std::string rollup = "\n" + ReadText("/proc/" + std::to_string(pid) + "/smaps_rollup");
    memory.pssKiB += RollupKiB(rollup, "Pss");
    memory.rssKiB += RollupKiB(rollup, "Rss");
    ++memory.processes;
    if (IsRenderer(pid)) ++memory.renderers;
  }
  return memory;
}

void PrintMemory(const char* when, const TreeMemory& memory) {
  std::printf("memory %-28s PSS %7.1f MiB  RSS %7.1f MiB  processes %d  renderers %d\n", when,
              memory.pssKiB / 1024.0, memory.rssKiB / 1024.0, memory.processes, memory.renderers);
}

int Measure(int argc, char** argv) {
  std::vector<double> starts;
  for (int run = 0; run < kStartRuns; ++run) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QString::fromLocal8Bit(argv[0]), {"--start-once"});
    if (!child.waitForFinished(120000) || child.exitCode() != 0) {
      std::fprintf(stderr, "window_bench: a start run failed\n");
      return 1;
    }
    starts.push_back(child.readAllStandardOutput().trimmed().toDouble());
  }
  std::printf(
      "start to window shown   median %6.0f ms  min %6.0f  max %6.0f  (%d runs, goal < 250)\n",
      Median(starts), *std::min_element(starts.begin(), starts.end()),
      *std::max_element(starts.begin(), starts.end()), kStartRuns);

  QCoreApplication::setApplicationName("Sarvex");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  sarvex::bench::InitLikeMain();
  WindowSession session;
  session.Window().show();
  QApplication::processEvents();
  sarvex::test::WaitUntil([] { return false; }, 1000);  // the banner settles
  PrintMemory("shown, nothing searched", MeasureTree());

  QElapsedTimer timer;
  timer.start();
  if (!session.SearchAll(QString::fromUtf8("有限公司"), kSearchTimeoutMs)) {
    std::fprintf(stderr, "window_bench: the eleven pages did not complete\n");
    return 1;
  }
  std::printf("search all, first       %6lld ms  (browser processes start; goal < 1000)\n",
              static_cast<long long>(timer.elapsed()));
  std::vector<double> warm;
  for (int run = 0; run < kWarmSearches; ++run) {
    timer.restart();
    if (!session.SearchAll(QString("k%1").arg(run), kSearchTimeoutMs)) return 1;
    warm.push_back(static_cast<double>(timer.elapsed()));
  }
  std::printf("search all, again       median %6.0f ms  min %6.0f  (%d runs, goal < 200)\n",
              Median(warm), *std::min_element(warm.begin(), warm.end()), kWarmSearches);
  PrintMemory("eleven pages loaded", MeasureTree());
  std::printf("goal: PSS of the whole tree at most 600 MiB\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--start-once") return StartOnce(argc, argv);
  return Measure(argc, argv);
}
