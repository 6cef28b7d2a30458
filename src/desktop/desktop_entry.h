#pragma once
// The program's desktop entry files: the autostart entry that starts it with the
// desktop session, and the shortcut on the user's desktop. Both start the
// executable by its full path.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/line_file.h"

namespace sarvex {

// The auto-start value: the executable's full path while auto-start is on,
// empty text while it is off.
inline constexpr std::string_view kAutoRunKey =
    "\\Software\\microsoft\\windows\\CurrentVersion\\Run\\";
inline constexpr std::string_view kAutoRunValueName = "CloseComputer";

inline constexpr const char* kAutostartEntryFileName = "sarvex.desktop";
inline constexpr const char* kDesktopShortcutFileName = "Sarvex.desktop";

// The text of a desktop entry that starts `executable` (UTF-8 path) with the icon
// `icon` (a path or an icon name). With `autostart` the entry says it is meant
// for session start. Nothing when the path holds a control character, which an
// entry cannot carry.
std::optional<std::string> DesktopEntryText(std::string_view executable, std::string_view icon,
                                            bool autostart);

// The Exec value for one program path: quoted, with what the quoting and the
// field codes would take for their own escaped.
std::string DesktopExecArgument(std::string_view path);

// The user's configuration folder: XDG_CONFIG_HOME when it is an absolute path,
// else ~/.config. Empty when neither is known.
std::filesystem::path XdgConfigHome();

// <configHome>/autostart/sarvex.desktop
std::filesystem::path AutostartEntryPath(const std::filesystem::path& configHome);

// Writes the autostart entry, making the folder when missing.
FileResult WriteAutostartEntry(const std::filesystem::path& configHome, std::string_view executable,
                               std::string_view icon);

// Removes the autostart entry; a missing one is no error.
FileResult RemoveAutostartEntry(const std::filesystem::path& configHome);

// Writes <desktopFolder>/Sarvex.desktop, marked executable so that desktops
// trust it, over an earlier one.
FileResult WriteDesktopShortcut(const std::filesystem::path& desktopFolder,
                                std::string_view executable, std::string_view icon);

}  // namespace sarvex
