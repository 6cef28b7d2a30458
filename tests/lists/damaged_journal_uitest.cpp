// The window started on a contact journal damaged in the middle: the user is
// told where the damaged file was kept, the window goes on with a new journal,
// and "载入上次的结果" brings back what can still be read of the old rows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <filesystem>
#include <string>

#include "common/codepage.h"
#include "common/ui/status_panel_bar.h"
#include "lists/contact_journal.h"
#include "lists/contact_list.h"
#include "tests/support/damaged_file.h"
#include "tests/support/main_window_harness.h"

namespace sarvex::test {
namespace {

namespace fs = std::filesystem;

TEST(DamagedJournal, TheWindowSaysWhereTheDamagedFileWentAndStartsANewOne) {
  MainWindowHarness h;
  const fs::path file = h.DataFile(kContactJournalFileName);
  {
    ContactList earlier;
    ContactJournal journal(file, nullptr);
    earlier.SetJournal(&journal);
    for (int i = 0; i < 3000; ++i) {
      ContactRecord row;
      row.Company = Gbk("公司") + std::to_string(i);
      earlier.Append(std::move(row));
    }
    journal.Flush();
    earlier.SetJournal(nullptr);
  }
  OverwritePagesWithNoise(file, 21, 40);

  h.Open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !h.messages.informed.empty(); }, 15000));
  ASSERT_EQ(h.messages.informed.size(), 1u);
  const std::string told = GbkToUtf8(h.messages.informed[0]);
  const std::string lead = "联系方式的记录文件已损坏, 已改名保存为 ";
  ASSERT_EQ(told.rfind(lead, 0), 0u) << told;
  const fs::path kept = told.substr(lead.size(), told.find(", ", lead.size()) - lead.size());
  EXPECT_EQ(kept.parent_path(), file.parent_path()) << told;
  EXPECT_TRUE(fs::exists(kept)) << told;
  EXPECT_TRUE(fs::exists(file));
  EXPECT_EQ(h.messages.informedIcons[0], MessageIcon::kWarning);
  EXPECT_EQ(h.window->Status().PanelText(0), h.messages.informed[0]);

  h.messages = {};
  QAction* load = h.window->findChild<QMenu*>("PopupMenu2")->findChild<QAction*>("N8");
  ASSERT_NE(load, nullptr);
  load->trigger();
  ASSERT_EQ(h.messages.informed.size(), 1u);
  EXPECT_EQ(h.messages.informed[0].rfind(Gbk("已载入上次的结果 "), 0), 0u)
      << GbkToUtf8(h.messages.informed[0]);
}

}  // namespace
}  // namespace sarvex::test
