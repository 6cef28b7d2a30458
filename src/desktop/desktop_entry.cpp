/*
 * Builds the text of desktop entry files and writes them: DesktopEntryText assembles the keys,
 * quoting the executable through DesktopExecArgument and escaping the icon through EscapeString.
 * The write functions place the result under a configuration folder from XdgConfigHome or under a
 * desktop folder the caller gives. Paths arrive as UTF-8 text, and a control character in either
 * makes the text nothing, so no file is written. Failures come back as a FileResult carrying a
 * message, not as exceptions.
 */
#include "desktop/desktop_entry.h"

#include <cstdlib>
#include <system_error>

namespace sarvex {
namespace {

bool HasControlCharacter(std::string_view text) {
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    // Bytes 0x80 and above, which every multi-byte UTF-8 character uses, pass; a line break here
    // would end the key's line early and let the rest read as a line of its own.
    if (b < 0x20 || b == 0x7F) return true;
  }
  return false;
}

// A value of string type: the backslash is the one character that needs its
// escape once control characters are excluded.
std::string EscapeString(std::string_view text) {
  std::string out;
  for (const char c : text) {
    // Each backslash is doubled, so a\b becomes a\\b.
    if (c == '\\') out += '\\';
    out += c;
  }
  return out;
}

std::string PathText(const std::filesystem::path& path) {
  // u8string yields the path's bytes as UTF-8 whatever the locale; the cast only relabels char8_t
  // as char.
  const auto utf8 = path.u8string();
  return std::string(reinterpret_cast<const char*>(utf8.data()), utf8.size());
}

FileResult Failed(const std::string& what, const std::filesystem::path& path,
                  const std::error_code& ec) {
  return {false, what + " " + PathText(path) + ": " + ec.message()};
}

}  // namespace

std::string DesktopExecArgument(std::string_view path) {
  // Inside the quotes ", `, $ and \ take a backslash; % is a field code's start.
  std::string quoted = "\"";
  for (const char c : path) {
    // Traced: /opt/a$b gives "/opt/a\$b" here, and the string escaping below turns that into
    // "/opt/a\\$b"; 100% gives "100%%".
    if (c == '"' || c == '`' || c == '$' || c == '\\') {
      quoted += '\\';
    } else if (c == '%') {
      quoted += '%';
    }
    quoted += c;
  }
  quoted += '"';
  // The string escapes are undone before the quoting is read.
  return EscapeString(quoted);
}

std::optional<std::string> DesktopEntryText(std::string_view executable, std::string_view icon,
                                            bool autostart) {
  // Checked before any text is built, so a path that would cut the entry across lines yields
  // nothing at all.
  if (HasControlCharacter(executable) || HasControlCharacter(icon)) return std::nullopt;
  std::string text =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Version=1.0\n"
      "Name=Sarvex\n"
      "Comment=一个关键字，多个搜索引擎，结果一起提取\n";
  text += "Exec=" + DesktopExecArgument(executable) + "\n";
  if (!icon.empty()) text += "Icon=" + EscapeString(icon) + "\n";
  text +=
      "Terminal=false\n"
      "Categories=Network;WebBrowser;\n";
  if (autostart) text += "X-GNOME-Autostart-enabled=true\n";
  return text;
}

std::filesystem::path XdgConfigHome() {
  // A relative or empty XDG_CONFIG_HOME is passed over for the HOME fallback.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/') {
    return config;
  }
  if (const char* home = std::getenv("HOME"); home && home[0] != '\0') {
    return std::filesystem::path(home) / ".config";
  }
  return {};
}

std::filesystem::path AutostartEntryPath(const std::filesystem::path& configHome) {
  return configHome / "autostart" / kAutostartEntryFileName;
}

FileResult WriteAutostartEntry(const std::filesystem::path& configHome, std::string_view executable,
                               std::string_view icon) {
  if (configHome.empty()) return {false, "no configuration folder"};
  const std::optional<std::string> text = DesktopEntryText(executable, icon, true);
  if (!text) return {false, "the program's path cannot stand in a desktop entry"};
  const std::filesystem::path path = AutostartEntryPath(configHome);
  std::error_code ec;
  // create_directories sets no error when the folder already exists, so only a real failure stops
  // the write.
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) return Failed("cannot make", path.parent_path(), ec);
  return WriteFileAtomic(path, *text);
}

FileResult RemoveAutostartEntry(const std::filesystem::path& configHome) {
  if (configHome.empty()) return {};
  const std::filesystem::path path = AutostartEntryPath(configHome);
  std::error_code ec;
  // remove sets no error code for a missing file, so only a failure to delete a present one is
  // reported.
  std::filesystem::remove(path, ec);
  if (ec) return Failed("cannot remove", path, ec);
  return {};
}

FileResult WriteDesktopShortcut(const std::filesystem::path& desktopFolder,
                                std::string_view executable, std::string_view icon) {
  const std::optional<std::string> text = DesktopEntryText(executable, icon, false);
  if (!text) return {false, "the program's path cannot stand in a desktop entry"};
  const std::filesystem::path path = desktopFolder / kDesktopShortcutFileName;
  if (FileResult written = WriteFileAtomic(path, *text); !written) return written;
  std::error_code ec;
  using std::filesystem::perms;
  std::filesystem::permissions(path,
                               perms::owner_all | perms::group_read | perms::group_exec |
                                   perms::others_read | perms::others_exec,
                               ec);
  if (ec) return Failed("cannot mark executable", path, ec);
  return {};
}

}  // namespace sarvex
