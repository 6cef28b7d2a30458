#pragma once
// "搜索引擎" on the settings page: for each of the eleven engine pages, which
// engine it carries (its own or a live one), and "恢复默认", which puts every
// page's own engine back. A choice made from a tab's menu shows here too.

#include <QGroupBox>
#include <array>

#include "search/search_engine_table.h"

class QComboBox;

namespace sarvex {

class EnginePages;

class EngineChoiceSection : public QGroupBox {
  Q_OBJECT
 public:
  EngineChoiceSection(EnginePages& pages, const SearchEngineTable& engines,
                      QWidget* parent = nullptr);

  // Page n's box: "engineChoice<n>", each item's data the engine's number.
  QComboBox* Choice(int n) const;

  // Shows the engine page n carries now.
  void ShowCarried(int n);
  void RestoreDefaults();  // "恢复默认", "engineChoiceDefaults"

 private:
  EnginePages& pages_;
  const SearchEngineTable& engines_;
  std::array<QComboBox*, SearchEngineTable::kEngineCount> choices_{};
};

}  // namespace sarvex
