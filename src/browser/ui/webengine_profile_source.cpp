#include "browser/ui/webengine_profile_source.h"

#include <QWebEngineProfile>

namespace sarvex {

WebEngineProfileSource::WebEngineProfileSource(QString storageFolder)
    : storageFolder_(std::move(storageFolder)) {}

WebEngineProfileSource::~WebEngineProfileSource() = default;

QWebEngineProfile* WebEngineProfileSource::Profile() {
  if (!profile_) {
    if (storageFolder_.isEmpty()) {
      profile_ = std::make_unique<QWebEngineProfile>();
    } else {
      profile_ = std::make_unique<QWebEngineProfile>(QStringLiteral("sarvex"));
      profile_->setPersistentStoragePath(storageFolder_);
      profile_->setCachePath(storageFolder_ + QStringLiteral("/cache"));
      profile_->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    }
  }
  return profile_.get();
}

}  // namespace sarvex
