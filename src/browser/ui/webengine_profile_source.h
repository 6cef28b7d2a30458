#pragma once
// The one browser profile (cookies, cache, storage) shared by the browsers of a
// factory, made when the first of them needs it.

#include <QString>
#include <memory>

class QWebEngineProfile;

namespace sarvex {

class WebEngineProfileSource {
 public:
  // Keeps its storage in `storageFolder`, or nothing at all (off the record)
  // when it is empty.
  explicit WebEngineProfileSource(QString storageFolder);
  ~WebEngineProfileSource();
  WebEngineProfileSource(const WebEngineProfileSource&) = delete;
  WebEngineProfileSource& operator=(const WebEngineProfileSource&) = delete;

  QWebEngineProfile* Profile();

 private:
  QString storageFolder_;
  std::unique_ptr<QWebEngineProfile> profile_;
};

}  // namespace sarvex
