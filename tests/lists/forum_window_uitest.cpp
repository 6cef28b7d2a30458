// The forum window and the button that opens it, on a fake browser: the subject,
// the checks before posting, the posting page written and opened, and the table
// built from the contact list.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "common/codepage.h"
#include "common/line_file.h"
#include "common/settings_store.h"
#include "common/ui/message_service.h"
#include "common/ui/qt_text.h"
#include "lists/contact_list.h"
#include "lists/forum_post.h"
#include "lists/ui/forum_window.h"
#include "tests/support/fake_browser.h"
#include "tests/support/fixtures.h"
#include "tests/support/recording_messages.h"

namespace sarvex::test {
namespace {

ContactRecord Contact(const std::string& company, const std::string& phone) {
  ContactRecord r;
  r.Company = company;
  r.Phone = phone;
  return r;
}

// Builds a ForumWindow over a fake browser factory and recorded messages; the keyword callback
// reads the fixture's keyword member on each call, so changing that member changes what the next
// show() puts in the subject.
class ForumWindowTest : public ::testing::Test {
 protected:
  ForumWindowTest() {
    std::filesystem::create_directories(dir / "tmp");
    forum = std::make_unique<ForumWindow>(ForumWindowServices{
        &settings, &browsers, &messages, dir / "tmp", [this] { return keyword; }});
  }

  // The window's posting browser as the fake, so tests can read its navigations and feed it loaded
  // or failed pages.
  FakeBrowser* Browser() const { return dynamic_cast<FakeBrowser*>(forum->PostBrowser()); }
  QLineEdit* Subject() const { return forum->findChild<QLineEdit*>("suiEdit1"); }
  void Post() { forum->findChild<QPushButton*>("suiButton4")->click(); }
  // Runs `inside` once the modal window is up, then closes it.
  void WhileShown(std::function<void()> inside) {
    // Queued before a modal call, this runs inside that call's event loop; reject then lets the
    // call return.
    QTimer::singleShot(0, forum.get(), [this, inside] {
      inside();
      forum->reject();
    });
  }

  ScratchDir dir;
  SettingsStore settings{dir / "settings.db"};
  FakeBrowserFactory browsers;
  RecordingMessages messages;
  std::string keyword = Gbk("公司");
  std::unique_ptr<ForumWindow> forum;
};

TEST_F(ForumWindowTest, WindowHasItsCaptionAndControls) {
  EXPECT_EQ(forum->windowTitle(), "bbs");
  EXPECT_EQ(forum->findChild<QWidget*>("Label1")->property("text").toString(),
            QString::fromUtf8("主题:"));
  EXPECT_EQ(forum->findChild<QPushButton*>("suiButton4")->text(), QString::fromUtf8("发表到论坛"));
  EXPECT_NE(forum->findChild<QWidget*>("CppWebBrowser1"), nullptr);
  EXPECT_TRUE(Subject()->text().isEmpty());
  // No Host setting has been written, so the window falls back to kDefaultForumHost.
  EXPECT_EQ(forum->ForumHost(), kDefaultForumHost);
}

TEST_F(ForumWindowTest, SubjectStartsAsTheKeywordAndAClickOnTheWindowClearsIt) {
  forum->show();
  EXPECT_EQ(ToGbk(Subject()->text()), keyword);
  // A click near the bottom-left corner lands on the window itself, not on a control, and empties
  // the subject.
  QTest::mouseClick(forum.get(), Qt::LeftButton, {}, QPoint(2, forum->height() - 2));
  EXPECT_TRUE(Subject()->text().isEmpty());
  forum->hide();
  keyword = "abc";
  // Showing the window again refills the subject from the keyword callback, now "abc".
  forum->show();
  EXPECT_EQ(Subject()->text(), "abc");
}

TEST_F(ForumWindowTest, EmptySubjectIsRefusedAndNothingIsWritten) {
  forum->SetForumTableHtml("<table></table>");
  Subject()->clear();
  Post();
  EXPECT_EQ(messages.informed, std::vector<std::string>{Gbk("主题不能为空!")});
  // The refusal comes before the posting page is written or any navigation starts.
  EXPECT_FALSE(std::filesystem::exists(forum->PostingPagePath()));
  EXPECT_TRUE(Browser()->Navigations().empty());
  EXPECT_EQ(forum->LastPostedHtml(), "");
}

TEST_F(ForumWindowTest, PostWritesThePostingPageOpensItAndRefusesTheSameTableTwice) {
  settings.WriteSetting("Host", "forum.test:8080", "\\SOFTWARE\\Tolm\\BBS");
  const std::string table = ForumTableHtml({Contact("A'co", "123")});
  forum->SetForumTableHtml(table);
  // Blanks are kept: the page is expected with the subject exactly as typed, converted to GBK.
  Subject()->setText(QString::fromUtf8("  它's  "));  // blanks only would not be empty either
  Post();
  EXPECT_TRUE(messages.informed.empty());
  const std::filesystem::path page = dir / "tmp" / "temp.htm";
  EXPECT_EQ(forum->PostingPagePath(), page);
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(page, bytes));
  // The file must equal ForumPostingPage for the configured host, the subject and the table, byte
  // for byte.
  EXPECT_EQ(bytes, ForumPostingPage("forum.test:8080", Gbk("  它's  "), table));
  EXPECT_EQ(Browser()->Navigations(), std::vector<std::string>{page.string()});
  // Posted once the forum's answer to the submission has loaded, not before.
  EXPECT_EQ(forum->LastPostedHtml(), "");
  EXPECT_TRUE(forum->Posting());
  // Loading the local posting page itself does not count as posted; only the later load of the
  // post handler's address does.
  Browser()->LoadDocument(DocumentAt("file://" + page.string()));
  EXPECT_EQ(forum->LastPostedHtml(), "");
  Browser()->LoadDocument(DocumentAt("http://forum.test:8080/7788/postq.asp"));
  EXPECT_EQ(forum->LastPostedHtml(), table);
  EXPECT_FALSE(forum->Posting());

  Subject()->setText("other subject");
  Post();
  // The same table again is refused whatever the subject, and the browser is sent to the forum's
  // start page instead.
  EXPECT_EQ(messages.informed, std::vector<std::string>{Gbk("这个你已经发布过了,请不要重复发布")});
  EXPECT_EQ(Browser()->Navigations().back(), "http://forum.test:8080/7788");

  // A changed table is posted again, over the earlier page.
  forum->SetForumTableHtml(ForumTableHtml({Contact("A'co", "123"), Contact("B", "4")}));
  // A changed table is accepted: the same temp.htm is rewritten and opened again.
  Post();
  ASSERT_TRUE(ReadWholeFile(page, bytes));
  EXPECT_NE(bytes.find("B"), std::string::npos);
  EXPECT_EQ(Browser()->Navigations().back(), page.string());
}

// A submission that did not reach the forum, or that the forum answered with
// an error, is told and not counted: the same table may be sent again.
TEST_F(ForumWindowTest, ASubmissionThatFailedIsToldAndMaySendAgain) {
  const std::string table = ForumTableHtml({Contact("A", "1")});
  forum->SetForumTableHtml(table);
  Subject()->setText("s");
  Post();
  // The second press gets a wait message and starts no second navigation.
  Post();  // pressed again while the first is under way
  EXPECT_EQ(messages.informed, std::vector<std::string>{Gbk("正在发表到论坛，请等论坛答复")});
  EXPECT_EQ(Browser()->Navigations().size(), 1u);
  messages.informed.clear();
  // An unreachable failure ends posting, reports the failure text with a hint to retry, and
  // records nothing as posted.
  Browser()->onLoadFailed(*Browser(), PageFailure::Unreachable,
                          Gbk("找不到服务器 (ERR_NAME_NOT_RESOLVED)"));
  EXPECT_EQ(messages.informed,
            std::vector<std::string>{Gbk("没有发表到论坛：找不到服务器 (ERR_NAME_NOT_RESOLVED)\n"
                                         "请检查网络后再按“发表到论坛”。")});
  EXPECT_EQ(forum->LastPostedHtml(), "");
  EXPECT_FALSE(forum->Posting());

  messages.informed.clear();
  Post();
  EXPECT_EQ(Browser()->Navigations().size(), 2u);
  PageSnapshot answer = DocumentAt("http://bbs.sarvex.cn/7788/postq.asp");
  // An answer from the post handler with status 500 is also a failure, reported with its status.
  answer.httpStatus = 500;
  Browser()->LoadDocument(answer);
  EXPECT_EQ(messages.informed,
            std::vector<std::string>{Gbk("没有发表到论坛：服务器内部错误 (HTTP 500)\n"
                                         "请检查网络后再按“发表到论坛”。")});
  EXPECT_EQ(forum->LastPostedHtml(), "");

  messages.informed.clear();
  Post();
  Browser()->LoadDocument(DocumentAt("http://bbs.sarvex.cn/7788/postq.asp"));
  EXPECT_EQ(forum->LastPostedHtml(), table);
  EXPECT_TRUE(messages.informed.empty());
  // A page loaded later (the forum's start page) changes nothing.
  Browser()->onLoadFailed(*Browser(), PageFailure::Unreachable, "x");
  EXPECT_TRUE(messages.informed.empty());
}

TEST_F(ForumWindowTest, PostingPageThatCannotBeWrittenPostsNothing) {
  // Without the tmp folder the page cannot be written, so no navigation follows and nothing counts
  // as posted.
  std::filesystem::remove_all(dir / "tmp");
  forum->SetForumTableHtml("<table></table>");
  Subject()->setText("s");
  Post();
  EXPECT_TRUE(Browser()->Navigations().empty());
  EXPECT_EQ(forum->LastPostedHtml(), "");
}

// The two identical contacts, phone " 1 " included, collapse to one row; the button is disabled
// only while the modal window is up, and the subject is reset to the keyword.
TEST_F(ForumWindowTest, PublishRemovesDuplicatesBuildsTheTableAndDisablesTheButtonMeanwhile) {
  ContactList list;
  list.Append(Contact("A", " 1 "));
  list.Append(Contact("A", " 1 "));
  list.Append(Contact("B<b>", "2"));
  QPushButton button(QString::fromUtf8("发布到论坛"));
  bool enabledWhileShown = true;
  std::string subjectWhileShown;
  WhileShown([&] {
    enabledWhileShown = button.isEnabled();
    subjectWhileShown = ToGbk(Subject()->text());
  });
  PublishContactsToForum(list, &button, *forum);
  // Three appended, two left: the duplicate was removed from the list itself, not just from the
  // table.
  EXPECT_EQ(list.Size(), 2u);
  EXPECT_FALSE(enabledWhileShown);
  EXPECT_TRUE(button.isEnabled());
  EXPECT_EQ(subjectWhileShown, keyword);
  EXPECT_EQ(forum->ForumTableHtml(), ForumTableHtml(list.Rows()));
  // One line, a header row and a row per contact, fields trimmed.
  const std::string& table = forum->ForumTableHtml();
  // Three <tr>: the header and two contacts; " 1 " appears trimmed as <td>1</td>.
  EXPECT_EQ(table.find('\n'), std::string::npos);
  std::size_t rows = 0;
  for (std::size_t at = table.find("<tr"); at != std::string::npos; at = table.find("<tr", at + 1))
    ++rows;
  EXPECT_EQ(rows, 3u);
  EXPECT_NE(table.find("<td>1</td>"), std::string::npos);
}

TEST_F(ForumWindowTest, PublishWithAnEmptyListShowsNothing) {
  ContactList list;
  QPushButton button;
  bool shown = false;
  WhileShown([&] { shown = true; });
  // With an empty list no window is shown and the button stays enabled.
  PublishContactsToForum(list, &button, *forum);
  EXPECT_FALSE(shown);
  EXPECT_TRUE(button.isEnabled());
  // Running the queued callback here, while the local `shown` still exists, keeps it from
  // outliving the variable it writes to.
  QCoreApplication::processEvents();  // the pending check runs on a hidden window
}

}  // namespace
}  // namespace sarvex::test
