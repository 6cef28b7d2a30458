#pragma once
// The "自定义" form: a category form whose eight sites are the user's own
// engines. Each site page carries, above its browser, the slot's name, address
// prefix, "是否UTF8" switch and a save button.

#include <array>
#include <string>

#include "categories/custom_engine.h"
#include "categories/ui/category_form.h"

class QLineEdit;
class QPushButton;

namespace sarvex {

class UserEnginesForm : public CategoryForm {
  Q_OBJECT
 public:
  UserEnginesForm(const CategoryFormFacts& facts, CategoryFormServices services,
                  QWidget* parent = nullptr);

  // Save button of page n: writes the slot as it stands on the page.
  void SaveSlot(int n);
  // The objectName of page n's save button.
  static QString SaveButtonName(int n);

  // A double click in a prefix edit selects its whole text.
  void SelectWholePrefix(QLineEdit* edit);

 protected:
  void ShowSiteSlot(int n) override;
  std::string SiteAddress(int n, const std::string& keyword) const override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Page n's controls and the objectName each carries.
  struct SlotControls {
    QLineEdit* name = nullptr;    // "s<n>"
    QLineEdit* prefix = nullptr;  // "s<n><n>"
    QCheckBox* utf8 = nullptr;    // "c<n>"
  };
  QWidget* BuildSlotStrip(int n);

  std::array<SlotControls, kCustomEngineCount> controls_{};
  std::array<CustomEngine, kCustomEngineCount> slots_{};  // as read by the show step
};

}  // namespace sarvex
