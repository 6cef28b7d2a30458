#pragma once
// The keyword automation section of the settings page: the keyword list
// mKeyWord, its generation from two word lists (cbK1, cbK2, editable as text in
// mk1, mk2), and the timer tKeyWork that puts one keyword after another into the
// keyword box and searches it.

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
  std::function<void(const std::string&)> setKeyword;  // theKey's text, GBK
  std::function<void()> runSearch;                     // RunSearch(false)
};

class KeywordAutomation : public QWidget {
  Q_OBJECT
 public:
  explicit KeywordAutomation(KeywordAutomationServices services, QWidget* parent = nullptr);

  // The word lists' text forms, loaded from and saved to the keyword files.
  QPlainTextEdit* mk1() const { return mk1_; }
  QPlainTextEdit* mk2() const { return mk2_; }
  QTimer* Timer() const { return tKeyWork_; }

  // The entries of the word lists, GBK.
  std::vector<WordEntry> FirstList() const;
  std::vector<WordEntry> SecondList() const;
  // The keyword list's lines, GBK.
  std::vector<std::string> KeywordLines() const;
  // 0-based line of the next keyword to take.
  int KeywordIndex() const { return ticker_.Index(); }

  // Ticks every entry of cbK1 (the create step does, after loading the lists).
  void TickFirstList();

  // The create step's part: mk1 and mk2 from the word list files. The close
  // step's part: them back. Each list behind its own guard, so one that cannot
  // be read or written leaves the other alone.
  void LoadWordListFiles();
  void SaveWordListFiles();

  // Handlers.
  void suiButton13Click();  // "生成"
  void suiButton16Click();  // "清空"
  void cbS1Click();
  void cbS2Click();
  void mk1Change();
  void mk2Change();
  void suiTabSheet7Show();
  void cbKeyWordClick();
  void tKeyWorkTimer();
  void seTimeChange();
  void sproChange();

 private:
  QWidget* BuildKeywordTab();
  QWidget* BuildChoiceTab();
  QWidget* BuildListTextTab();
  void SetKeywordLines(const std::vector<std::string>& lines);
  void OfferToEmptyHarvestFile();

  KeywordAutomationServices services_;
  KeywordListFile list1File_;
  KeywordListFile list2File_;
  KeywordTicker ticker_;
  std::vector<std::string> tickLines_;  // the keyword list as the running tick sees it

  QCheckBox* cbKeyWord_;
  QSpinBox* seTime_;
  QSpinBox* spro_;
  QTimer* tKeyWork_;
  QTabWidget* suiPageControl4_;
  QWidget* suiTabSheet7_ = nullptr;
  QPlainTextEdit* mKeyWord_ = nullptr;
  QLineEdit* sCk_ = nullptr;
  QLineEdit* sfu_ = nullptr;
  QListWidget* cbK1_ = nullptr;
  QListWidget* cbK2_ = nullptr;
  QCheckBox* cbS1_ = nullptr;
  QCheckBox* cbS2_ = nullptr;
  QPlainTextEdit* mk1_ = nullptr;
  QPlainTextEdit* mk2_ = nullptr;
};

}  // namespace sarvex
