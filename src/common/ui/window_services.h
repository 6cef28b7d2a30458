#pragma once
// What the main window lends to each of its regions. The window owns every
// service and outlives the regions.

#include "common/app_paths.h"

namespace sarvex {

class SettingsStore;
class BrowserFactory;
class StatusPanelBar;
class MessageService;

struct WindowServices {
  SettingsStore& settings;
  BrowserFactory& browserFactory;
  const AppPaths& paths;
  StatusPanelBar& status;
  MessageService& messages;
};

}  // namespace sarvex
