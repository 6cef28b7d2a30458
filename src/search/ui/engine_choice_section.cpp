/*
 * Builds one combo box per engine page, filled from ChoicesAt with each engine's number as item
 * data and laid out four pages to a grid row. Picking an item asks EnginePages to carry that
 * engine. ShowCarried moves a box to the carried engine with the box's signals blocked, and the
 * defaults button carries every page's own engine again through EnginePages.
 */
#include "search/ui/engine_choice_section.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include "common/error_guard.h"
#include "common/ui/qt_text.h"
#include "search/ui/engine_pages.h"

namespace sarvex {

EngineChoiceSection::EngineChoiceSection(EnginePages& pages, const SearchEngineTable& engines,
                                         QWidget* parent)
    : QGroupBox(QString::fromUtf8("搜索引擎"), parent), pages_(pages), engines_(engines) {
  setObjectName("engineChoiceSection");
  auto* grid = new QGridLayout(this);
  for (int n = 1; n <= SearchEngineTable::kEngineCount; ++n) {
    auto* box = new QComboBox(this);
    box->setObjectName(QString("engineChoice%1").arg(n));
    for (const SearchEngine* engine : engines.ChoicesAt(n)) {
      box->addItem(FromGbk(engine->caption), EngineNumber(engine->id));
    }
    // Each page takes two columns, number label then box: page 6 lands on row 1, with the label in
    // column 2 and the box in column 3.
    const int row = (n - 1) / 4;
    const int column = (n - 1) % 4;
    grid->addWidget(new QLabel(QString::number(n), this), row, column * 2);
    grid->addWidget(box, row, column * 2 + 1);
    choices_[n - 1] = box;
    ShowCarried(n);
    connect(box, &QComboBox::activated, this, [this, n, box] {
      Guarded("engine choice", [&] {
        if (const auto id = EngineOfNumber(box->currentData().toInt())) pages_.CarryEngine(n, *id);
      });
    });
  }
  auto* defaults = new QPushButton(QString::fromUtf8("恢复默认"), this);
  defaults->setObjectName("engineChoiceDefaults");
  // rowCount() is the row after the last engine row, so the button sits below them, spanning the
  // first label and box columns.
  grid->addWidget(defaults, grid->rowCount(), 0, 1, 2);
  connect(defaults, &QPushButton::clicked, this,
          [this] { Guarded("RestoreDefaults", [&] { RestoreDefaults(); }); });
}

QComboBox* EngineChoiceSection::Choice(int n) const {
  return n >= 1 && n <= SearchEngineTable::kEngineCount ? choices_[n - 1] : nullptr;
}

void EngineChoiceSection::ShowCarried(int n) {
  QComboBox* box = Choice(n);
  if (!box) return;
  // The box emits no signal for this programmatic index change.
  const QSignalBlocker quiet(box);
  box->setCurrentIndex(box->findData(EngineNumber(engines_.EngineAt(n)->id)));
}

void EngineChoiceSection::RestoreDefaults() {
  for (int n = 1; n <= SearchEngineTable::kEngineCount; ++n) {
    // This goes through EnginePages rather than the table, so stored choices, selectors and tab
    // states follow each page's restore.
    pages_.CarryEngine(n, engines_.DefaultEngineAt(n)->id);
  }
}

}  // namespace sarvex
