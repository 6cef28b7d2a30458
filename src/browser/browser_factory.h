#pragma once
// Makes the embedded browsers of the windows. The program uses the WebEngine
// factory; window tests use a fake one.

#include <QWidget>

#include "browser/browser.h"

namespace sarvex {

class BrowserFactory {
 public:
  virtual ~BrowserFactory() = default;

  // Makes a browser whose widget fills `page` (it is added to the page's layout,
  // or given one). The page owns it; the pointer lives as long as the page.
  virtual Browser* Create(QWidget* page) = 0;
};

}  // namespace sarvex
