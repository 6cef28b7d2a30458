/*
 * Stores the browser toolbar button's values in the settings store, under one key built from the
 * button's identifier.
 */
#include "desktop/toolbar_button.h"

#include "common/settings_store.h"

namespace sarvex {

std::string ToolbarButtonKey() {
  return "SOFTWARE\\MICROSOFT\\INTERNET EXPLORER\\EXTENSIONS\\" + std::string(kToolbarButtonId);
}

bool RegisterToolbarButton(SettingsStore& store, std::string_view buttonText,
                           std::string_view iconPath, std::string_view executablePath) {
  const std::string key = ToolbarButtonKey();
  // The browser's documented handler for toolbar buttons that start a program.
  constexpr std::string_view kExecHandler = "{1FBA04EE-3024-11D2-8F1F-0000F87ABD16}";
  bool written = store.WriteSetting("BUTTONTEXT", buttonText, key);
  // The write sits before && so it is never skipped after an earlier failure; the result is false
  // if any write failed.
  written = store.WriteSetting("CLSID", kExecHandler, key) && written;
  written = store.WriteSetting("DEFAULT VISIBLE", "YES", key) && written;
  written = store.WriteSetting("EXEC", executablePath, key) && written;
  written = store.WriteSetting("ICON", iconPath, key) && written;
  written = store.WriteSetting("HOTICON", iconPath, key) && written;
  return written;
}

}  // namespace sarvex
