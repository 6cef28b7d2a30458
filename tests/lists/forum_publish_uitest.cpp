// "发布到论坛" on the main window's contact page opens the forum window.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTimer>

#include "app/harvest_region.h"
#include "common/codepage.h"
#include "lists/forum_post.h"
#include "lists/ui/contact_list_page.h"
#include "lists/ui/forum_window.h"
#include "tests/support/main_window_harness.h"

namespace sarvex::test {
namespace {

TEST(ForumPublishTest, ButtonOpensTheForumWindowModallyWithTheDeduplicatedList) {
  MainWindowHarness h;
  h.Open();
  ContactList& contacts = h.window->Harvest().Contacts();
  ContactRecord row;
  row.Company = Gbk("甲公司");
  row.Phone = "010-1";
  contacts.Append(row);
  contacts.Append(row);
  // The button sits on the contact page of the harvest region; the test stops here if it is
  // missing.
  auto* button = h.window->Harvest().ContactPage().findChild<QPushButton*>("suiButton12");
  ASSERT_NE(button, nullptr);
  ForumWindow& forum = h.window->Forum();
  EXPECT_EQ(forum.windowTitle(), "bbs");
  bool modal = false;
  bool disabled = false;
  // Queued with zero delay, this runs inside the modal loop the click starts, while the window is
  // up; reject ends that loop so click() returns.
  QTimer::singleShot(0, &forum, [&] {
    modal = forum.isVisible() && forum.isModal();
    disabled = !button->isEnabled();
    forum.reject();
  });
  button->click();
  EXPECT_TRUE(modal);
  EXPECT_TRUE(disabled);
  EXPECT_TRUE(button->isEnabled());
  // The two identical appends became one row, and the forum's table is built from the list as it
  // stands after that.
  EXPECT_EQ(contacts.Size(), 1u);
  EXPECT_EQ(forum.ForumTableHtml(), ForumTableHtml(contacts.Rows()));
}

}  // namespace
}  // namespace sarvex::test
