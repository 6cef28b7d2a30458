#pragma once
// Publishing the contact list to the forum: the button "发布到论坛" builds the
// list's HTML table and opens the forum window, where the user gives the
// post a subject and sends it. The window writes a small page whose script posts
// the table to the forum, and opens it in its own browser, which then shows the
// forum's answer. The table counts as posted once that answer has loaded; a
// submission that did not reach the forum is told, and may be sent again.

#include <QDialog>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class QLineEdit;
class QPushButton;

namespace sarvex {

class Browser;
class BrowserFactory;
class ContactList;
class MessageService;
class SettingsStore;

struct ForumWindowServices {
  SettingsStore* settings = nullptr;  // the forum's host
  BrowserFactory* browsers = nullptr;
  MessageService* messages = nullptr;
  std::filesystem::path tempFolder;      // the posting page is written here
  std::function<std::string()> keyword;  // the keyword box's text, GBK
};

class ForumWindow : public QDialog {
  Q_OBJECT
 public:
  explicit ForumWindow(ForumWindowServices services, QWidget* parent = nullptr);

  // The table to post, rebuilt by every press of "发布到论坛"; GBK.
  void SetForumTableHtml(std::string html) { forumTableHtml_ = std::move(html); }
  const std::string& ForumTableHtml() const { return forumTableHtml_; }
  // The table as it was when last posted in this run (the forum's answer to its
  // submission loaded); empty before.
  const std::string& LastPostedHtml() const { return lastPostedHtml_; }
  // Whether a submission is under way: the posting page opened, the forum's
  // answer not yet loaded.
  bool Posting() const { return sending_.has_value(); }

  // The forum's host: the stored one, else ours.
  std::string ForumHost() const;
  // The posting page's path.
  std::filesystem::path PostingPagePath() const;
  Browser* PostBrowser() const { return browser_; }

  // Handlers.
  void StartSubjectFromKeyword();  // the window is shown
  void ClearSubject();             // a click on the window itself
  void PostToForum();              // "发表到论坛"

 protected:
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  // The browser's answers while a submission is under way.
  void SubmissionLoaded(const std::string& address, int httpStatus);
  void SubmissionFailed(const std::string& reason);

  ForumWindowServices services_;
  std::string forumTableHtml_;
  std::string lastPostedHtml_;
  std::optional<std::string> sending_;  // the table of the submission under way
  // The controls and the objectName each carries (the window is "FBBS", its
  // button "发表到论坛" "suiButton4").
  QLineEdit* subject_;          // "suiEdit1"
  Browser* browser_ = nullptr;  // its view "CppWebBrowser1"
};

// "发布到论坛" of the contact page: removes duplicate rows from the list;
// if rows are left, puts their table into the forum window and shows it modally,
// with `button` disabled until it closes.
void PublishContactsToForum(ContactList& list, QPushButton* button, ForumWindow& forum);

}  // namespace sarvex
