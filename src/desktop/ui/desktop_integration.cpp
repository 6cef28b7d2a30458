/*
 * Ties the main window to the desktop: a tray icon whose menu closes the program, which hides the
 * window on minimize and restores it on double-click. It also runs the auto-start check box, which
 * writes or removes the autostart entry and the matching setting, and it writes the desktop
 * shortcut. DesktopIntegrationSetup supplies the paths, settings store, messages and quit action.
 * OnWindowShown loads the box from the setting and writes the shortcut; each handler runs inside
 * Guarded.
 */
#include "desktop/ui/desktop_integration.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QMenu>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>
#include <stdexcept>

#include "common/codepage.h"
#include "common/error_guard.h"
#include "common/settings_store.h"
#include "common/ui/message_service.h"
#include "desktop/desktop_entry.h"

namespace sarvex {
namespace {

constexpr const char* kIconResource = ":/sarvex/sarvex.png";

std::string PathText(const std::filesystem::path& path) {
  const auto utf8 = path.u8string();
  return std::string(reinterpret_cast<const char*>(utf8.data()), utf8.size());
}

std::filesystem::path QtPath(const QString& path) {
  const QByteArray utf8 = path.toUtf8();
  return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.constData()),
                                             static_cast<std::size_t>(utf8.size())));
}

}  // namespace

std::filesystem::path UserDesktopFolder() {
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  if (desktop.isEmpty()) return {};
  // An empty result means no shortcut: a desktop location that is the home folder itself, or that
  // does not exist, is not used.
  if (QDir(desktop) == QDir::home() || !QDir(desktop).exists()) return {};
  return QtPath(desktop);
}

DesktopIntegration::DesktopIntegration(QWidget* window, QCheckBox* autoRun,
                                       DesktopIntegrationSetup setup, QObject* parent)
    : QObject(parent), window_(window), autoRun_(autoRun), setup_(std::move(setup)) {
  if (autoRun_) {
    // Set from code or by the user, every change of state runs the handler.
    connect(autoRun_, &QCheckBox::toggled, this, &DesktopIntegration::OnAutoRunToggled);
  }
  // Without tray support the window keeps its normal minimize, since the event filter is installed
  // only in BuildTray.
  if (setup_.trayAvailable) BuildTray();
}

DesktopIntegration::~DesktopIntegration() {
  // The icon first: it refers to its menu, which it does not own.
  delete tray_;
  delete menu_;
}

void DesktopIntegration::BuildTray() {
  // The menu has no parent, so the destructor deletes it.
  menu_ = new QMenu;
  menu_->setObjectName("PopupMenu1");
  QAction* close = menu_->addAction(QString::fromUtf8("关闭"));
  close->setObjectName("N1");
  connect(close, &QAction::triggered, this, &DesktopIntegration::QuitFromTray);

  tray_ = new QSystemTrayIcon(window_->windowIcon(), this);
  tray_->setObjectName("TrayIcon1");
  tray_->setToolTip(QStringLiteral("Tolm"));
  tray_->setContextMenu(menu_);
  connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
    if (why == QSystemTrayIcon::DoubleClick) Restore();
  });
  window_->installEventFilter(this);
  tray_->show();
}

bool DesktopIntegration::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::WindowStateChange && tray_ &&
      window_->isMinimized()) {
    // Hidden once the state change is done; the tray icon brings it back.
    QTimer::singleShot(0, window_, [w = window_] {
      if (w->isMinimized()) w->hide();
    });
  }
  return QObject::eventFilter(watched, event);
}

void DesktopIntegration::Restore() {
  Guarded("restore from tray", [&] {
    window_->showNormal();
    window_->raise();
    window_->activateWindow();
  });
}

void DesktopIntegration::QuitFromTray() {
  Guarded("QuitFromTray", [&] {
    if (setup_.quit) {
      setup_.quit();
    } else {
      QCoreApplication::exit(0);
    }
  });
}

std::filesystem::path DesktopIntegration::ConfigHome() const {
  return setup_.configHome.empty() ? XdgConfigHome() : setup_.configHome;
}

// The program's icon as a file the entries can name; without it they name none.
std::string DesktopIntegration::IconPath() {
  if (setup_.iconFile.empty()) return {};
  QFile resource(kIconResource);
  if (!resource.open(QIODevice::ReadOnly)) return {};
  const QByteArray png = resource.readAll();
  std::error_code ec;
  std::filesystem::create_directories(setup_.iconFile.parent_path(), ec);
  const FileResult written = WriteFileAtomic(
      setup_.iconFile, std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
  // A failed write leaves the entries without an Icon line, since an empty icon is left out; every
  // call reads and rewrites the file.
  return written ? PathText(setup_.iconFile) : std::string();
}

void DesktopIntegration::OnAutoRunToggled() {
  Guarded("OnAutoRunToggled", [&] {
    if (autoRun_->isChecked()) {
      const FileResult written =
          WriteAutostartEntry(ConfigHome(), setup_.executablePath, IconPath());
      if (!written) {
        // A ticked box would promise a start that will not happen.
        const QSignalBlocker quiet(autoRun_);
        autoRun_->setChecked(false);
        if (!setup_.messages) throw std::runtime_error(written.error);
        setup_.messages->Warn(Gbk("开机后自动启动无法设置: ") + Utf8ToGbk(written.error));
        return;
      }
      setup_.settings->WriteSetting(kAutoRunValueName, Utf8ToGbk(setup_.executablePath),
                                    kAutoRunKey);
    } else {
      // The setting is cleared before the removal, so a failed removal still leaves auto-start off
      // for the next start.
      setup_.settings->WriteSetting(kAutoRunValueName, "", kAutoRunKey);
      ThrowIfFailed(RemoveAutostartEntry(ConfigHome()));
    }
  });
}

void DesktopIntegration::OnWindowShown() {
  Guarded("show step: auto-start", [&] {
    if (!autoRun_) return;
    // toggled fires only on a change of state, so a box that goes from off to on here rewrites the
    // autostart entry through the handler.
    autoRun_->setChecked(!setup_.settings->ReadSetting(kAutoRunValueName, kAutoRunKey).empty());
  });
  CreateDesktopShortcut();
}

void DesktopIntegration::CreateDesktopShortcut() {
  Guarded("CreateDesktopShortcut", [&] {
    if (setup_.desktopFolder.empty()) return;
    ThrowIfFailed(WriteDesktopShortcut(setup_.desktopFolder, setup_.executablePath, IconPath()));
  });
}

}  // namespace sarvex
