#pragma once
// The "自定义" form TFMy: a category form whose eight sites are the user's own
// engines. Each site page carries, above its browser, the slot's name (s<n>),
// address prefix (s<nn>), "是否UTF8" switch (c<n>) and a save button.

#include <array>
#include <string>

#include "categories/custom_engine.h"
#include "categories/ui/category_form.h"

class QLineEdit;
class QPushButton;

namespace sarvex {

class TFMy : public CategoryForm {
  Q_OBJECT
 public:
  TFMy(const CategoryFormFacts& facts, CategoryFormServices services, QWidget* parent = nullptr);

  // Save button of page n: writes the slot as it stands on the page. The buttons
  // are suiButton3 (page 1), suiButton1 (page 2), suiButton2 (page 3) and
  // suiButton4 .. suiButton8 (pages 4 .. 8).
  void SaveSlot(int n);
  static QString SaveButtonName(int n);

  // A double click in a prefix edit selects its whole text.
  void s11DblClick(QLineEdit* edit);

 protected:
  void ShowSiteSlot(int n) override;
  std::string SiteAddress(int n, const std::string& keyword) const override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct SlotControls {
    QLineEdit* name = nullptr;
    QLineEdit* prefix = nullptr;
    QCheckBox* utf8 = nullptr;
  };
  QWidget* BuildSlotStrip(int n);

  std::array<SlotControls, kCustomEngineCount> controls_{};
  std::array<CustomEngine, kCustomEngineCount> slots_{};  // as read by the show step
};

}  // namespace sarvex
