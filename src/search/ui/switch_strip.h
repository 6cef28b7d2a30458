#pragma once
// The twelve engine switches across the top of the settings page. Switches
// 1..11 select the engines of "搜索" and show or hide their pages; they are kept
// in the settings store. Switch 12 ("Kaldrin") only lets page turning reach the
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

  // `setEnginePageVisible` shows or hides the page of engine n.
  SwitchStrip(const SearchEngineTable& engines, SettingsStore& settings,
              PageVisibility setEnginePageVisible, QWidget* parent = nullptr);

  QCheckBox* Switch(int n) const;  // 1..12, or nullptr
  bool On(int n) const;
  EngineSwitchStates EngineStates() const;
  PageTurnSwitchStates PageTurnStates() const;

  // Restores switches 1..11 from the store: a stored value sets the switch (its
  // handler runs when that changes its state) and shows its page exactly when
  // the value is not "0". Nothing stored leaves switch and page alone.
  void RestoreEngineSwitches();

  // Stores switch n (1..11) and shows or hides its engine's page; run on every
  // change of state, by a click or from code.
  void OnEngineSwitchChanged(int n);

  // Captions switch n (1..11) with the engine its page carries now.
  void ShowEngine(int n, const SearchEngine& engine);

 private:
  SettingsStore& settings_;
  PageVisibility setEnginePageVisible_;
  std::array<QCheckBox*, kPageTurnRowCount> switches_{};  // switch n: "s<n>"
};

}  // namespace sarvex
