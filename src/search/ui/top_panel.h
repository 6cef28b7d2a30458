#pragma once
// The top panel: the keyword box with its history and suggestion list, the
// search buttons, the page-turning buttons, the auto-start box and the banner
// panel.

#include <QComboBox>
#include <QWidget>
#include <string>
#include <string_view>
#include <vector>

class QCheckBox;
class QListWidget;
class QPushButton;
class QTimer;

namespace sarvex {

// A combo box of the simple style: an edit line whose list part never opens.
class KeywordCombo : public QComboBox {
  Q_OBJECT
 public:
  explicit KeywordCombo(QWidget* parent = nullptr);
  void showPopup() override {}
};

class TopPanel : public QWidget {
  Q_OBJECT
 public:
  // The suggestion list floats above the other controls of `floatingParent`.
  TopPanel(QWidget* floatingParent, QWidget* parent = nullptr);

  // The keyword box's text, GBK.
  std::string Keyword() const;
  // How many characters of the keyword box GBK cannot hold.
  std::size_t KeywordCharactersOutsideGbk() const;
  void SetKeyword(std::string_view keyword);

  // The keyword history: the keyword box's items, newest first, GBK.
  const std::vector<std::string>& History() const { return history_; }
  void SetHistory(std::vector<std::string> history);
  void RecordInHistory(const std::string& keyword);

  void HideSuggestions();
  void SetPageButtonsVisible(bool visible);

  QWidget* BannerPanel() const { return banner_; }
  QCheckBox* AutoRunBox() const { return autoRun_; }  // handled by the desktop ties

  // Handlers of the keyword box and the suggestion list.
  void OfferSuggestions();  // the keyword was edited
  void OnKeywordBoxLeft();
  void OnSuggestionsEntered();
  void OnSuggestionsLeft();
  void OnPointerOverSuggestions();
  void TakeChosenSuggestion();  // a double click on an entry
  void ClearHistory();          // "清空"
  void OnSuggestionTimer();

 signals:
  void searchRequested(bool searchAll);
  void nextPageRequested();
  void previousPageRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowSuggestions();
  void ShowItems();

  std::vector<std::string> history_;
  // The controls and the objectName each carries (this panel is "suiPanel1").
  KeywordCombo* keywordBox_;   // "theKey"
  QPushButton* searchAll_;     // "suiButton2"
  QPushButton* search_;        // "suiButton1"
  QPushButton* clearHistory_;  // "suiButton3"
  QPushButton* previous_;      // "up"
  QPushButton* next_;          // "ne"
  QCheckBox* autoRun_;         // "cbAutoRun"
  QWidget* banner_;            // "Panel1"
  QListWidget* suggestions_;   // "ListBox1"
  QTimer* suggestionTimer_;    // "Timer1"
};

}  // namespace sarvex
