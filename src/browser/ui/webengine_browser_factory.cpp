/*
 * Makes one profile source when it is built and shares it with every WebEngineBrowser it makes,
 * each placed in the page widget it is given.
 */
#include "browser/ui/webengine_browser_factory.h"

#include <QStandardPaths>

#include "browser/ui/browser_page.h"
#include "browser/ui/webengine_browser.h"

namespace sarvex {

WebEngineBrowserFactory::WebEngineBrowserFactory(const QString& storageFolder, PageParts parts)
    : profile_(std::make_shared<WebEngineProfileSource>(storageFolder, parts)) {}

WebEngineBrowserFactory::~WebEngineBrowserFactory() = default;

EmbeddedBrowser WebEngineBrowserFactory::Make(QWidget* page) {
  auto* browser = new WebEngineBrowser(profile_, page);
  FillPage(page, browser);
  // The same object fills both parts of the returned EmbeddedBrowser.
  return {browser, browser};
}

QString WebEngineBrowserFactory::DefaultStorageFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
         QStringLiteral("/browser");
}

}  // namespace sarvex
