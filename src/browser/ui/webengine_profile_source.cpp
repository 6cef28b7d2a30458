#include "browser/ui/webengine_profile_source.h"

#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>

namespace sarvex {
namespace {

// Refuses the requests of what a page only shows (PageParts::Harvested).
class ShownPartsFilter : public QWebEngineUrlRequestInterceptor {
 public:
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    switch (info.resourceType()) {
      case QWebEngineUrlRequestInfo::ResourceTypeImage:
      case QWebEngineUrlRequestInfo::ResourceTypeMedia:
      case QWebEngineUrlRequestInfo::ResourceTypeFontResource:
      case QWebEngineUrlRequestInfo::ResourceTypeFavicon:
        info.block(true);
        break;
      default:
        break;
    }
  }
};

}  // namespace

WebEngineProfileSource::WebEngineProfileSource(QString storageFolder, PageParts parts)
    : storageFolder_(std::move(storageFolder)), parts_(parts) {}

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
    if (parts_ == PageParts::Harvested) {
      // The pages do not even ask for their pictures, which saves each its trip
      // to the filter; the filter refuses what they do ask for.
      profile_->settings()->setAttribute(QWebEngineSettings::AutoLoadImages, false);
      filter_ = std::make_unique<ShownPartsFilter>();
      profile_->setUrlRequestInterceptor(filter_.get());
    }
  }
  return profile_.get();
}

}  // namespace sarvex
