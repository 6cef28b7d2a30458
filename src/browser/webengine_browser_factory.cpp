/*
 * Makes WebEngine browsers that all share one profile source, created in the constructor, so every
 * browser of one factory uses the same browser profile.
 */
#include "browser/webengine_browser_factory.h"

#include <QStandardPaths>

#include "browser/browser_page.h"
#include "browser/webengine_browser.h"
#include "browser/webengine_profile_source.h"

namespace sarvex {

WebEngineBrowserFactory::WebEngineBrowserFactory(const QString& storageFolder)
    : profile_(std::make_shared<WebEngineProfileSource>(storageFolder)) {}

WebEngineBrowserFactory::~WebEngineBrowserFactory() = default;

// Each browser is parented to the given page widget and keeps a shared reference to the profile
// source.
Browser* WebEngineBrowserFactory::Create(QWidget* page) {
  auto* browser = new WebEngineBrowser(profile_, page);
  FillPage(page, browser);
  return browser;
}

// The per-user writable application data folder with "/browser" appended.
QString WebEngineBrowserFactory::DefaultStorageFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
         QStringLiteral("/browser");
}

}  // namespace sarvex
