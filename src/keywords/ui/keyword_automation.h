#pragma once
// The keyword automation section of the settings page: the keyword list, its
// generation from two word lists (each editable as text on the tab "设置"), and
// the timer that puts one keyword after another into the keyword box and
// searches it.

#include <QWidget>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "keywords/keyword_files.h"
#include "keywords/keyword_generator.h"
#include "keywords/keyword_ticker.h"

class QCheckBox;
class QListWidget;
class QPlainTextEdit;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTimer;

namespace sarvex {

class MessageService;

struct KeywordAutomationServices {
  MessageService* messages = nullptr;
  std::filesystem::path dataFolder;                    // holds "data.txt" and the word list files
  std::function<void(const std::string&)> setKeyword;  // the keyword box's text, GBK
  std::function<void()> runSearch;                     // RunSearch(false)
};

class KeywordAutomation : public QWidget {
  Q_OBJECT
 public:
  explicit KeywordAutomation(KeywordAutomationServices services, QWidget* parent = nullptr);

  // The entries of the word lists, GBK.
  std::vector<WordEntry> FirstList() const;
  std::vector<WordEntry> SecondList() const;
  // The keyword list's lines, GBK.
  std::vector<std::string> KeywordLines() const;
  // 0-based line of the next keyword to take.
  int KeywordIndex() const { return ticker_.Index(); }

  // Ticks every entry of the first list (the create step does, after loading
  // the lists).
  void TickFirstList();

  // The create step's part: the word lists' text from their files. The close
  // step's part: it back. Each list behind its own guard, so one that cannot
  // be read or written leaves the other alone.
  void LoadWordListFiles();
  void SaveWordListFiles();

  // Handlers.
  void GenerateKeywordList();  // "生成"
  void ClearKeywordList();     // "清空"
  // "选择" above each list ticks or unticks all of it.
  void OnSelectFirstListToggled();
  void OnSelectSecondListToggled();
  // A word list's text was edited.
  void TakeFirstListText();
  void TakeSecondListText();
  void ShowListsAsText();            // the tab "设置" is shown
  void OnAutomationSwitchToggled();  // "自动切换关键字"
  void OnKeywordTimer();
  void OnMinutesChanged();
  void OnPositionChanged();

 private:
  QWidget* BuildKeywordTab();
  QWidget* BuildChoiceTab();
  QWidget* BuildListTextTab();
  void SetKeywordLines(const std::vector<std::string>& lines);
  void OfferToEmptyHarvestFile();

  KeywordAutomationServices services_;
  KeywordListFile firstListFile_;
  KeywordListFile secondListFile_;
  KeywordTicker ticker_;
  std::vector<std::string> tickLines_;  // the keyword list as the running tick sees it

  // The controls and the objectName each carries; the buttons "生成" and "清空"
  // are "suiButton13" and "suiButton16", the tabs "suiTabSheet5".."suiTabSheet7".
  QCheckBox* automationSwitch_;               // "cbKeyWord"
  QSpinBox* minutes_;                         // "seTime"
  QSpinBox* position_;                        // "spro"
  QTimer* keywordTimer_;                      // "tKeyWork"
  QTabWidget* tabs_;                          // "suiPageControl4"
  QWidget* listTextTab_ = nullptr;            // "suiTabSheet7"
  QPlainTextEdit* keywordList_ = nullptr;     // "mKeyWord"
  QLineEdit* prefix_ = nullptr;               // "sCk"
  QLineEdit* separator_ = nullptr;            // "sfu"
  QListWidget* firstList_ = nullptr;          // "cbK1"
  QListWidget* secondList_ = nullptr;         // "cbK2"
  QCheckBox* selectFirstList_ = nullptr;      // "cbS1"
  QCheckBox* selectSecondList_ = nullptr;     // "cbS2"
  QPlainTextEdit* firstListText_ = nullptr;   // "mk1"
  QPlainTextEdit* secondListText_ = nullptr;  // "mk2"
};

}  // namespace sarvex
