#pragma once
// The engine switches s1..s12 across the top of the settings page. s1..s11
// select the engines of "搜索" and show or hide their pages; they are kept in
// the settings store. s12 ("Kaldrin") only lets page turning reach the
// deep-search browser and is never kept.

#include <QWidget>
#include <array>
#include <functional>

#include "search/page_turning.h"
#include "search/search_dispatch.h"

class QCheckBox;

namespace sarvex {

class SettingsStore;

class SwitchStrip : public QWidget {
  Q_OBJECT
 public:
  using PageVisibility = std::function<void(int engine, bool visible)>;

  // `setEnginePageVisible` shows or hides engine page t<n>.
  SwitchStrip(const SearchEngineTable& engines, SettingsStore& settings,
              PageVisibility setEnginePageVisible, QWidget* parent = nullptr);

  QCheckBox* Switch(int n) const;  // 1..12, or nullptr
  bool On(int n) const;
  EngineSwitchStates EngineStates() const;
  PageTurnSwitchStates PageTurnStates() const;

  // Restores s1..s11 from the store: a stored value sets the switch (its click
  // handler runs when that changes its state) and shows its page exactly when
  // the value is not "0". Nothing stored leaves switch and page alone.
  void RestoreEngineSwitches();

  // Handler of s1..s11, run on every change of state, by a click or from code.
  void s1Click(int n);

 private:
  SettingsStore& settings_;
  PageVisibility setEnginePageVisible_;
  std::array<QCheckBox*, kPageTurnRowCount> switches_{};
};

}  // namespace sarvex
