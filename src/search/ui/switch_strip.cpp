/*
 * Builds one check box per page-turning row, captioned from the engine table. Only switches that
 * have an engine get a toggle handler. That handler writes the state to the settings store under
 * kEngineSwitchKey and shows or hides the engine's page through the visibility callback.
 * RestoreEngineSwitches replays stored values through the same path. EngineStates covers the
 * engine switches only; PageTurnStates covers every row.
 */
#include "search/ui/switch_strip.h"

#include <QCheckBox>
#include <QHBoxLayout>

#include "common/error_guard.h"
#include "common/settings_store.h"
#include "common/ui/qt_text.h"
#include "search/engine_switches.h"

namespace sarvex {

SwitchStrip::SwitchStrip(const SearchEngineTable& engines, SettingsStore& settings,
                         PageVisibility setEnginePageVisible, QWidget* parent)
    : QWidget(parent), settings_(settings), setEnginePageVisible_(std::move(setEnginePageVisible)) {
  setObjectName("switchStrip");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  for (int n = 1; n <= kPageTurnRowCount; ++n) {
    const SearchEngine* engine = engines.EngineAt(n);
    // A row with no engine in the table gets a fixed caption and no handler, so its state is never
    // stored and shows or hides no page.
    auto* box = new QCheckBox(engine ? FromGbk(engine->caption) : QStringLiteral("Kaldrin"), this);
    box->setObjectName(QString("s%1").arg(n));
    box->setProperty("Tag", n);
    // The default is set before the handler is connected, so building the strip writes no setting
    // and changes no page.
    box->setChecked(engine && engine->onByDefault);
    row->addWidget(box);
    switches_[n - 1] = box;
    // Bound to every change of state, so a state set from code runs it as a click does.
    if (engine) connect(box, &QCheckBox::toggled, this, [this, n] { OnEngineSwitchChanged(n); });
  }
  row->addStretch(1);
}

QCheckBox* SwitchStrip::Switch(int n) const {
  // Any n outside 1..kPageTurnRowCount gives nullptr, which On reads as off.
  return n >= 1 && n <= kPageTurnRowCount ? switches_[n - 1] : nullptr;
}

bool SwitchStrip::On(int n) const {
  const QCheckBox* box = Switch(n);
  return box && box->isChecked();
}

EngineSwitchStates SwitchStrip::EngineStates() const {
  EngineSwitchStates states{};
  for (int n = 1; n <= SearchEngineTable::kEngineCount; ++n) states[n - 1] = On(n);
  return states;
}

PageTurnSwitchStates SwitchStrip::PageTurnStates() const {
  PageTurnSwitchStates states{};
  for (int n = 1; n <= kPageTurnRowCount; ++n) states[n - 1] = On(n);
  return states;
}

void SwitchStrip::RestoreEngineSwitches() {
  for (int n = 1; n <= SearchEngineTable::kEngineCount; ++n) {
    Guarded("RestoreEngineSwitches", [&] {
      const auto state =
          StoredSwitchState(settings_.ReadSetting(SwitchValueName(n), kEngineSwitchKey));
      // A missing or unreadable stored value leaves the switch and its page as they are.
      if (!state) return;
      // The toggled handler runs only if this changes the state, and then it writes the same value
      // back; the next line sets the page's visibility in either case.
      Switch(n)->setChecked(*state);
      setEnginePageVisible_(n, *state);
    });
  }
}

void SwitchStrip::OnEngineSwitchChanged(int n) {
  Guarded("OnEngineSwitchChanged", [&] {
    const bool on = On(n);
    settings_.WriteSetting(SwitchValueName(n), SwitchValue(on), kEngineSwitchKey);
    setEnginePageVisible_(n, on);
  });
}

void SwitchStrip::ShowEngine(int n, const SearchEngine& engine) {
  // An n outside the engine range is ignored.
  if (n >= 1 && n <= SearchEngineTable::kEngineCount)
    switches_[n - 1]->setText(FromGbk(engine.caption));
}

}  // namespace sarvex
