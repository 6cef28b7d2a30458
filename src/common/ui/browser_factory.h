#pragma once
// Makes the embedded browsers of the windows. The program uses the WebEngine
// factory; window tests use a fake one.

#include <QString>
#include <QWidget>

#include "common/browser.h"

namespace sarvex {

// A browser and the widget that shows it. The page it was made in owns both.
struct EmbeddedBrowser {
  Browser* browser = nullptr;
  QWidget* view = nullptr;
};

class BrowserFactory {
 public:
  virtual ~BrowserFactory() = default;

  // Makes a browser whose view fills `page` (it is added to the page's layout,
  // or given one) and bears `objectName`. The pointers live as long as the page.
  EmbeddedBrowser Embed(QWidget* page, const QString& objectName) {
    EmbeddedBrowser made = Make(page);
    made.view->setObjectName(objectName);
    return made;
  }

  // A browser filling `page`, its view unnamed.
  Browser* Create(QWidget* page) { return Make(page).browser; }

 protected:
  virtual EmbeddedBrowser Make(QWidget* page) = 0;
};

}  // namespace sarvex
