/*
 * Builds the user-engines form on top of CategoryForm by adding, on each of the first eight site
 * pages, a strip with name and prefix edits, a UTF-8 switch and a save button above the browser.
 * The show step loads each slot from the settings store into the strip and into slots_. Addresses
 * are built from slots_, not from what is currently typed in the edits. Saving writes the edits'
 * current contents back to the store.
 */
#include "categories/ui/user_engines_form.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/error_guard.h"
#include "common/ui/qt_text.h"

namespace sarvex {
namespace {

constexpr int kSlotStripHeight = 41;

}  // namespace

UserEnginesForm::UserEnginesForm(const CategoryFormFacts& facts, CategoryFormServices services,
                                 QWidget* parent)
    : CategoryForm(facts, {}, std::move(services), parent) {
  // Bounded by both counts. Index 0 puts the strip above the browser in the page's vertical
  // layout. Captions start as the defaults until the show step reads the stored names.
  for (int n = 1; n <= kCustomEngineCount && n <= SiteCount(); ++n) {
    auto* layout = qobject_cast<QBoxLayout*>(SitePage(n)->layout());
    layout->insertWidget(0, BuildSlotStrip(n));
    SetSiteCaption(n, DefaultCustomEngineName(n));
  }
}

QString UserEnginesForm::SaveButtonName(int n) {
  // The first three slots have irregular names (slot 1 is "suiButton3"); slot 4 onwards is
  // "suiButton<n>".
  switch (n) {
    case 1:
      return "suiButton3";
    case 2:
      return "suiButton1";
    case 3:
      return "suiButton2";
    default:
      return QString("suiButton%1").arg(n);
  }
}

QWidget* UserEnginesForm::BuildSlotStrip(int n) {
  auto* strip = new QWidget;
  strip->setFixedHeight(kSlotStripHeight);
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(6, 4, 6, 4);
  SlotControls& c = controls_[static_cast<std::size_t>(n - 1)];

  row->addWidget(new QLabel(QString::fromUtf8("名称"), strip));
  c.name = new QLineEdit(strip);
  c.name->setObjectName(QString("s%1").arg(n));
  row->addWidget(c.name, 1);

  row->addWidget(new QLabel(QString::fromUtf8("网址"), strip));
  c.prefix = new QLineEdit(strip);
  // Both %1 take n, so slot 3 gives "s33".
  c.prefix->setObjectName(QString("s%1%1").arg(n));
  // Only the prefix edit is filtered, which makes double-click select-all apply to it alone.
  c.prefix->installEventFilter(this);
  row->addWidget(c.prefix, 4);

  c.utf8 = new QCheckBox(QString::fromUtf8("是否UTF8"), strip);
  c.utf8->setObjectName(QString("c%1").arg(n));
  row->addWidget(c.utf8);

  auto* save = new QPushButton(QString::fromUtf8("保存"), strip);
  save->setObjectName(SaveButtonName(n));
  connect(save, &QPushButton::clicked, this, [this, n] { SaveSlot(n); });
  row->addWidget(save);
  return strip;
}

void UserEnginesForm::ShowSiteSlot(int n) {
  if (n < 1 || n > kCustomEngineCount) return;
  const CustomEngine engine = ReadCustomEngine(*Services().settings, n);
  // Kept so that SiteAddress uses the slot as read at show time. Later edits change addresses only
  // after a save and a fresh form.
  slots_[static_cast<std::size_t>(n - 1)] = engine;
  SetSiteCaption(n, engine.name);
  const SlotControls& c = controls_[static_cast<std::size_t>(n - 1)];
  c.name->setText(FromGbk(engine.name));
  c.prefix->setText(FromGbk(engine.prefix));
  c.utf8->setChecked(engine.utf8);
}

std::string UserEnginesForm::SiteAddress(int n, const std::string& keyword) const {
  if (n < 1 || n > kCustomEngineCount) return {};
  return CustomEngineAddress(slots_[static_cast<std::size_t>(n - 1)], keyword);
}

void UserEnginesForm::SaveSlot(int n) {
  Guarded("SaveSlot", [&] {
    if (n < 1 || n > kCustomEngineCount) return;
    const SlotControls& c = controls_[static_cast<std::size_t>(n - 1)];
    SaveCustomEngine(*Services().settings, n,
                     {ToGbk(c.name->text()), ToGbk(c.prefix->text()), c.utf8->isChecked()});
  });
}

void UserEnginesForm::SelectWholePrefix(QLineEdit* edit) {
  if (edit) edit->selectAll();
}

bool UserEnginesForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
      SelectWholePrefix(edit);
      // Consuming the event keeps the edit's own double-click word selection from replacing the
      // select-all.
      return true;
    }
  }
  return CategoryForm::eventFilter(watched, event);
}

}  // namespace sarvex
