/*
 * Owns the harvest's contact list, its journal file in the data folder and the page files in the
 * temporary folder, and joins the list to the journal. The journal reports two problems through
 * callbacks that may run on its own thread. tell posts each message as a queued call, so the
 * status bar and the message box are touched only on this object's thread.
 */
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
  // Told on the journal's thread, shown on the window's.
  const auto tell = [this, &services](std::string text) {
    QMetaObject::invokeMethod(
        this,
        [&services, text = std::move(text)] {
          Guarded("contact journal", [&] {
            services.status.SetPanelText(0, text);
            services.messages.Warn(text);
          });
        },
        Qt::QueuedConnection);
  };
  journal_ = std::make_unique<ContactJournal>(
      services.paths.dataFolder / kContactJournalFileName,
      [tell](const std::string& reason) {
        tell(Gbk("联系方式无法随时保存, 程序意外退出时将会丢失: ") + Utf8ToGbk(reason));
      },
      [tell](const std::filesystem::path& movedTo) {
        tell(Gbk("联系方式的记录文件已损坏, 已改名保存为 ") + Utf8ToGbk(movedTo.string()) +
             Gbk(", 现在开始新的记录文件; 其中还能读出的联系方式可用\"载入上次的结果\"取回"));
      });
  contacts_.SetJournal(journal_.get());
}

HarvestStores::~HarvestStores() = default;

}  // namespace sarvex
