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
  // suiCheckSave "直接存在文件".
  bool SaveToFile() const;

  // Ticks cbAll as a click would: its handler runs when the state changes.
  void TickContacts();

  // Asked to show page 0 ("常用信息") or 1 ("联系方式") of the result pages.
  std::function<void(int page)> showResultPage;

  void cbUrlClick();  // cbUrl, cbStr, cbHan, cbHanFei, cbEMail, cbNum
  void cbAllClick();
  void seChExit();
  void suiCheckSaveClick();
  // cbOriginalRules "原规则": keeps the choice of contact rules.
  void KeepContactRules();

 private:
  QCheckBox* Check(const char* name, const char* caption, bool checked = false);
  QLineEdit* Edit(const char* name, const char* text);
  // Ticks both page-file boxes when neither is, then shows a result page.
  void TickPageFilesAndShow(int page);

  MessageService& messages_;
  SettingsStore& settings_;
  std::filesystem::path dataFile_;
  QCheckBox* cbUrl_;
  QLineEdit* eKey_;
  QLineEdit* eKey2_;
  QLineEdit* eNoKey_;
  QLineEdit* eNoKey2_;
  QLineEdit* suiEdit3_;
  QCheckBox* cbStr_;
  QLineEdit* eBegin_;
  QLineEdit* eEnd_;
  QCheckBox* cbHan_;
  QCheckBox* cbHanFei_;
  QCheckBox* cbEMail_;
  QLineEdit* seCh_;
  QCheckBox* cbNum_;
  QSpinBox* spin1_;
  QSpinBox* spin2_;
  QCheckBox* cbAll_;
  QCheckBox* originalRules_;
  QCheckBox* cbSource_;
  QCheckBox* cbContent_;
  QCheckBox* suiCheckSave_;
};

}  // namespace sarvex
