#include "harvest/ui/harvest_stores.h"

#include "common/codepage.h"
#include "common/error_guard.h"
#include "common/ui/message_service.h"
#include "common/ui/status_panel_bar.h"
#include "common/ui/window_services.h"

namespace sarvex {

HarvestStores::HarvestStores(const WindowServices& services, QObject* parent)
    : QObject(parent), files_(services.paths.tempFolder) {
  setObjectName("harvestStores");
  journal_ = std::make_unique<ContactJournal>(
      services.paths.dataFolder / kContactJournalFileName,
      [this, &services](const std::string& reason) {
        // Told on the journal's thread, shown on the window's.
        QMetaObject::invokeMethod(
            this,
            [&services, reason] {
              Guarded("contact journal", [&] {
                const std::string text =
                    Gbk("联系方式无法随时保存, 程序意外退出时将会丢失: ") + Utf8ToGbk(reason);
                services.status.SetPanelText(0, text);
                services.messages.Warn(text);
              });
            },
            Qt::QueuedConnection);
      });
  contacts_.SetJournal(journal_.get());
}

HarvestStores::~HarvestStores() = default;

}  // namespace sarvex
