#pragma once
// The top panel "suiPanel1": the keyword box theKey with its history and
// suggestion list ListBox1, the search buttons, the page-turning buttons, the
// auto-start box and the banner panel.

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

  // The keyword history: the items of theKey, newest first, GBK.
  const std::vector<std::string>& History() const { return history_; }
  void SetHistory(std::vector<std::string> history);
  void RecordInHistory(const std::string& keyword);

  void HideSuggestions();
  void SetPageButtonsVisible(bool visible);

  QWidget* BannerPanel() const { return banner_; }
  QCheckBox* AutoRunBox() const { return autoRun_; }  // cbAutoRun, handled by the desktop ties

  // Handlers of the keyword box and the suggestion list.
  void theKeyChange();
  void theKeyExit();
  void ListBox1Enter();
  void ListBox1Exit();
  void ListBox1MouseMove();
  void ListBox1DblClick();
  void suiButton3Click();
  void Timer1Timer();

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
  KeywordCombo* theKey_;
  QPushButton* searchAll_;
  QPushButton* search_;
  QPushButton* clear_;
  QPushButton* previous_;
  QPushButton* next_;
  QCheckBox* autoRun_;
  QWidget* banner_;
  QListWidget* suggestions_;
  QTimer* timer1_;
};

}  // namespace sarvex
