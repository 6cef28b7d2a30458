#pragma once
// The harvesting options on the settings page "设置": what every completed page
// yields (links with their words, delimited text, character runs, e-mail
// addresses, digit runs, contact records), which page files are written, and
// whether lines go straight to "data.txt". Nothing of it but the contact rules
// is stored: every start has the defaults.

#include <QGroupBox>
#include <filesystem>
#include <functional>

#include "harvest/harvest_options.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;

namespace sarvex {

class MessageService;
class SettingsStore;

class HarvestSettingsSection : public QGroupBox {
  Q_OBJECT
 public:
  // `dataFile` is "data.txt" of the data folder.
  // The contact rules switch is read from and kept in `settings`.
  HarvestSettingsSection(MessageService& messages, SettingsStore& settings,
                         std::filesystem::path dataFile, QWidget* parent = nullptr);

  // The options as the controls hold them now.
  HarvestOptions Options() const;
  // "直接存在文件".
  bool SaveToFile() const;

  // Ticks "提取联系方式" as a click would: its handler runs when the state changes.
  void TickContacts();

  // Asked to show page 0 ("常用信息") or 1 ("联系方式") of the result pages.
  std::function<void(int page)> showResultPage;

  // Handlers.
  void OnLineOptionClicked();  // a switch of links, text, characters, e-mail or digits
  void OnContactsOptionClicked();
  void RestoreSeparatorIfEmpty();
  void OnSaveToFileClicked();
  void KeepContactRules();

 private:
  QCheckBox* Check(const char* name, const char* caption, bool checked = false);
  QLineEdit* Edit(const char* name, const char* text);
  // Ticks both page-file boxes when neither is, then shows a result page.
  void TickPageFilesAndShow(int page);

  MessageService& messages_;
  SettingsStore& settings_;
  std::filesystem::path dataFile_;
  // The controls, named as the options they set, and the objectName each carries.
  QCheckBox* links_;          // "cbUrl"
  QLineEdit* include1_;       // "EKey"
  QLineEdit* include2_;       // "EKey2"
  QLineEdit* exclude1_;       // "ENoKey"
  QLineEdit* exclude2_;       // "ENoKey2"
  QLineEdit* linkText_;       // "suiEdit3"
  QCheckBox* delimited_;      // "cbStr"
  QLineEdit* begin_;          // "eBegin"
  QLineEdit* end_;            // "eEnd"
  QCheckBox* doubleByte_;     // "cbHan"
  QCheckBox* singleByte_;     // "cbHanFei"
  QCheckBox* mail_;           // "cbEMail"
  QLineEdit* separator_;      // "seCh"
  QCheckBox* digits_;         // "cbNum"
  QSpinBox* minDigits_;       // "CSpinEdit1"
  QSpinBox* maxDigits_;       // "CSpinEdit2"
  QCheckBox* contacts_;       // "cbAll"
  QCheckBox* originalRules_;  // "cbOriginalRules"
  QCheckBox* saveSource_;     // "cbSource"
  QCheckBox* saveContent_;    // "cbContent"
  QCheckBox* saveToFile_;     // "suiCheckSave"
};

}  // namespace sarvex
