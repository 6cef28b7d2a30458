#pragma once
// The one browser profile (cookies, cache, storage) shared by the browsers of a
// factory, made when the first of them needs it.

#include <QString>
#include <memory>

class QWebEngineProfile;
class QWebEngineUrlRequestInterceptor;

namespace sarvex {

// What of a page its browser fetches.
enum class PageParts {
  Whole,  // everything, as a browser shows it
  // Everything but pictures, sound, video, fonts and the site's icon: what a
  // harvest reads (the text, links and markup that scripts and style sheets
  // make) without what only shows, which on today's pages is most of a load.
  Harvested,
};

class WebEngineProfileSource {
 public:
  // Keeps its storage in `storageFolder`, or nothing at all (off the record)
  // when it is empty; its browsers fetch `parts` of their pages.
  WebEngineProfileSource(QString storageFolder, PageParts parts);
  ~WebEngineProfileSource();
  WebEngineProfileSource(const WebEngineProfileSource&) = delete;
  WebEngineProfileSource& operator=(const WebEngineProfileSource&) = delete;

  QWebEngineProfile* Profile();

 private:
  QString storageFolder_;
  PageParts parts_;
  // Declared before the profile, so that it outlives it: the profile uses the
  // filter but does not own it.
  std::unique_ptr<QWebEngineUrlRequestInterceptor> filter_;
  std::unique_ptr<QWebEngineProfile> profile_;
};

}  // namespace sarvex
