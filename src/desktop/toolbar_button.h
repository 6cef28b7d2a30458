#pragma once
// The browser toolbar button's values, written at every start. Linux browsers
// have no such button; the values are kept in the settings store all the same,
// under the key a Windows browser reads them from.

#include <string>
#include <string_view>

namespace sarvex {

class SettingsStore;

// The button's own identifier, in the registry's brace form.
inline constexpr std::string_view kToolbarButtonId = "{789E74B8-E475-4120-A514-500E07BACB36}";

// "SOFTWARE\MICROSOFT\INTERNET EXPLORER\EXTENSIONS\" followed by the identifier.
std::string ToolbarButtonKey();

// Writes BUTTONTEXT, CLSID, DEFAULT VISIBLE, EXEC, ICON and HOTICON, in this
// order, over earlier values. Texts are GBK. False when a value could not be written.
bool RegisterToolbarButton(SettingsStore& store, std::string_view buttonText,
                           std::string_view iconPath, std::string_view executablePath);

}  // namespace sarvex
