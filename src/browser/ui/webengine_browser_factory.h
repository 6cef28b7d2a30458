#pragma once
// Makes the program's engine browsers; all of one factory share one profile.

#include <QString>
#include <memory>

#include "browser/ui/webengine_profile_source.h"
#include "common/ui/browser_factory.h"

namespace sarvex {

class WebEngineBrowserFactory : public BrowserFactory {
 public:
  // Cookies and cache kept in `storageFolder`, surviving restarts; an empty
  // folder keeps nothing (off the record), as tests want. `parts` is what of a
  // page its browsers fetch.
  explicit WebEngineBrowserFactory(const QString& storageFolder,
                                   PageParts parts = PageParts::Whole);
  ~WebEngineBrowserFactory() override;

  // The program's storage: "browser" in the per-user data folder.
  static QString DefaultStorageFolder();

 protected:
  // Makes a WebEngineBrowser filling `page`.
  EmbeddedBrowser Make(QWidget* page) override;

 private:
  std::shared_ptr<WebEngineProfileSource> profile_;
};

}  // namespace sarvex
