#pragma once
// The program on the Linux desktop: "开机后自动启动" keeps an XDG autostart
// entry, every start puts a shortcut on the user's desktop, and an icon in the
// system tray (tip "Tolm") hides the window while it is minimised, brings it
// back on a double click and ends the program from its menu ("关闭") at once,
// without the close step.

#include <QObject>
#include <filesystem>
#include <functional>
#include <string>

class QCheckBox;
class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace sarvex {

class MessageService;
class SettingsStore;

struct DesktopIntegrationSetup {
  SettingsStore* settings = nullptr;
  std::string executablePath;      // UTF-8, full path
  std::filesystem::path iconFile;  // written at show time, named by the entries
  // Where the autostart entry goes; empty: XDG_CONFIG_HOME, else ~/.config,
  // looked up at each use.
  std::filesystem::path configHome;
  // The user's desktop folder, where every start puts the shortcut; none when empty.
  std::filesystem::path desktopFolder;
  bool trayAvailable = false;
  std::function<void()> quit;  // ends the program at once; empty: leave the event loop
  // Tells the user why "开机后自动启动" could not be kept ticked; none: standard error.
  MessageService* messages = nullptr;
};

class DesktopIntegration : public QObject {
  Q_OBJECT
 public:
  // `window` is the main window, `autoRun` its "开机后自动启动".
  DesktopIntegration(QWidget* window, QCheckBox* autoRun, DesktopIntegrationSetup setup,
                     QObject* parent = nullptr);
  ~DesktopIntegration() override;

  // The show step's part: "开机后自动启动" from the stored value (its handler runs
  // when that changes it, so the entry follows a moved executable), then the
  // desktop shortcut.
  void OnWindowShown();

  // Handlers. An autostart entry that cannot be written unticks the box again
  // (the stored value and any older entry stay as they were) and says why.
  void OnAutoRunToggled();
  void QuitFromTray();  // "关闭"
  void CreateDesktopShortcut();

  QSystemTrayIcon* TrayIcon() const { return tray_; }  // nullptr without a tray
  QMenu* TrayMenu() const { return menu_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildTray();
  void Restore();
  std::filesystem::path ConfigHome() const;
  std::string IconPath();

  QWidget* window_;
  QCheckBox* autoRun_;
  DesktopIntegrationSetup setup_;
  // The tray's parts and the objectName each carries.
  QSystemTrayIcon* tray_ = nullptr;  // "TrayIcon1"
  QMenu* menu_ = nullptr;            // "PopupMenu1", its one item "N1"
};

// The desktop folder Qt knows for the user, or empty when the user has none
// (none configured, or it would be the home folder itself, or it does not exist).
std::filesystem::path UserDesktopFolder();

}  // namespace sarvex
