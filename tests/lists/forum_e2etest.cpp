// Posting to the forum with the real browser engine: the posting page submits
// RoomID, Subject and Body to the fixture server's post handler, form-encoded in
// GBK, with the subject and the table exactly as given.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "browser/ui/webengine_browser_factory.h"
#include "common/codepage.h"
#include "common/settings_store.h"
#include "common/ui/message_service.h"
#include "common/ui/qt_text.h"
#include "lists/forum_post.h"
#include "lists/ui/forum_window.h"
#include "tests/support/fixture_server.h"
#include "tests/support/fixtures.h"
#include "tests/support/recording_messages.h"

namespace sarvex::test {
namespace {

// The fields of a form-encoded body in order, values as raw bytes.
std::vector<std::pair<std::string, std::string>> FormFields(const QByteArray& body) {
  std::vector<std::pair<std::string, std::string>> fields;
  for (QByteArray part : body.split('&')) {
    const qsizetype eq = part.indexOf('=');
    QByteArray value = part.mid(eq + 1).replace('+', ' ');
    fields.emplace_back(part.left(eq).toStdString(),
                        QByteArray::fromPercentEncoding(value).toStdString());
  }
  return fields;
}

// The forum window with the real browser engine, its forum at the host given.
class ForumEndToEndTest : public ::testing::Test {
 protected:
  ForumWindow& Open(const std::string& forumHost) {
    std::filesystem::create_directories(dir / "tmp");
    EXPECT_TRUE(settings.WriteSetting("Host", forumHost, "\\SOFTWARE\\Tolm\\BBS"));
    window = std::make_unique<ForumWindow>(ForumWindowServices{
        &settings, &browsers, &messages, dir / "tmp", [] { return Gbk("关键字"); }});
    return *window;
  }

  FixtureServer server;
  WebEngineBrowserFactory browsers{QString()};
  ScratchDir dir;
  SettingsStore settings{dir / "settings.db"};
  RecordingMessages messages;
  std::unique_ptr<ForumWindow> window;
};

TEST_F(ForumEndToEndTest, PostReachesTheForumWithTheExactSubjectAndTable) {
  ForumWindow& forum = Open(server.Host().toStdString());

  ContactRecord a;
  a.Company = Gbk(" 甲公司 <b>&amp; ");
  a.Phone = "010-8888'\"";
  ContactRecord b;
  b.Company = Gbk("乙");
  b.Email = "b@x.test";
  const std::string table = ForumTableHtml({a, b});
  forum.SetForumTableHtml(table);
  forum.show();
  const std::string subject = Gbk("它's 主题 & <i>");
  forum.findChild<QLineEdit*>("suiEdit1")->setText(FromGbk(subject));
  forum.findChild<QPushButton*>("suiButton4")->click();

  const auto posted = [this]() -> std::optional<RecordedRequest> {
    for (const RecordedRequest& r : server.Requests()) {
      if (r.method == "POST" && r.target == "/7788/postq.asp") return r;
    }
    return std::nullopt;
  };
  ASSERT_TRUE(WaitUntil([&] { return posted().has_value(); }, 60000));
  const auto fields = FormFields(posted()->body);
  ASSERT_EQ(fields.size(), 3u) << posted()->body.toStdString();
  EXPECT_EQ(fields[0], (std::pair<std::string, std::string>{"RoomID", "6"}));
  EXPECT_EQ(fields[1], (std::pair<std::string, std::string>{"Subject", subject}));
  EXPECT_EQ(fields[2], (std::pair<std::string, std::string>{"Body", table + "\r\n"}));
  // Posted once the forum's answer has loaded.
  ASSERT_TRUE(WaitUntil([&] { return forum.LastPostedHtml() == table; }, 60000));
  EXPECT_TRUE(messages.informed.empty());

  // The same table again: refused, and the forum's start page is shown.
  forum.findChild<QPushButton*>("suiButton4")->click();
  EXPECT_EQ(messages.informed, std::vector<std::string>{Gbk("这个你已经发布过了,请不要重复发布")});
  ASSERT_TRUE(WaitUntil(
      [&] {
        for (const RecordedRequest& r : server.Requests()) {
          if (r.method == "GET" && r.target == "/7788") return true;
        }
        return false;
      },
      60000));
}

// A submission that never reached the forum is not counted as posted: the user
// hears why and may send the same table again, which then goes through.
TEST_F(ForumEndToEndTest, APostThatDidNotReachTheForumMaySendAgain) {
  ForumWindow& forum = Open(ClosedAddress().substr(std::string("http://").size()));
  ContactRecord a;
  a.Company = Gbk("甲公司");
  const std::string table = ForumTableHtml({a});
  forum.SetForumTableHtml(table);
  forum.show();
  auto* post = forum.findChild<QPushButton*>("suiButton4");
  post->click();
  ASSERT_TRUE(WaitUntil([&] { return !messages.informed.empty(); }, 60000));
  ASSERT_EQ(messages.informed.size(), 1u);
  EXPECT_TRUE(messages.informed[0].starts_with(Gbk("没有发表到论坛：")))
      << GbkToUtf8(messages.informed[0]);
  EXPECT_EQ(forum.LastPostedHtml(), "");
  EXPECT_FALSE(forum.Posting());
  EXPECT_TRUE(post->isEnabled());

  // The forum within reach: the same table goes, and only then counts as posted.
  ASSERT_TRUE(settings.WriteSetting("Host", server.Host().toStdString(), "\\SOFTWARE\\Tolm\\BBS"));
  messages.informed.clear();
  post->click();
  ASSERT_TRUE(WaitUntil([&] { return forum.LastPostedHtml() == table; }, 60000));
  EXPECT_TRUE(messages.informed.empty());
  bool reached = false;
  for (const RecordedRequest& r : server.Requests()) {
    reached = reached || (r.method == "POST" && r.target == "/7788/postq.asp");
  }
  EXPECT_TRUE(reached);
  post->click();
  EXPECT_EQ(messages.informed, std::vector<std::string>{Gbk("这个你已经发布过了,请不要重复发布")});
}

}  // namespace
}  // namespace sarvex::test
