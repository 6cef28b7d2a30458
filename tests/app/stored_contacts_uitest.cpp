// "从数据库载入…" in the contact list's popup menu: a crawl's contacts, read
// from a frontier file a crawl wrote, join the list with their sources.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include "app/harvest_region.h"
#include "common/codepage.h"
#include "common/line_file.h"
#include "harvest/frontier/sqlite_crawl_frontier.h"
#include "lists/contact_list.h"
#include "lists/ui/contact_list_page.h"
#include "lists/ui/stored_crawl_dialog.h"
#include "tests/lists/scripted_file_dialogs.h"
#include "tests/support/main_window_harness.h"

namespace sarvex {
namespace {

// Builds one crawl-sourced contact for the frontier: only the company and the page vary, the
// company goes in as GBK (Companies turns it back into UTF-8 to compare), and the fixed time is
// the one the first test expects back on every row.
SourcedContact StoredContact(const char* company, const char* page) {
  SourcedContact contact;
  contact.record.Company = Gbk(company);
  contact.record.Phone = "0571-1234567";
  contact.source.kind = HarvestSourceKind::Crawl;
  contact.source.address = page;
  contact.source.time = 1'765'000'000;
  return contact;
}

// A crawl named "trade" that stored two contacts from two pages.
void WriteCrawl(const std::filesystem::path& file) {
  CrawlFrontierOptions options;
  options.crawlName = "trade";
  options.worker = "host:1";
  // The frontier file made here is what "从数据库载入…" later reads under the crawl name "trade".
  SqliteCrawlFrontier frontier(file, options);
  frontier.Add({"http://a.test/", "http://b.test/"});
  for (const char* company : {"乙公司", "甲公司"}) {
    // Each lease hands out one of the two added addresses, and that page becomes the contact's
    // source; the first test expects 乙公司 from a.test and 甲公司 from b.test, so leases come in the
    // order added.
    const CrawlLease lease = *frontier.Lease().lease;
    CrawlPageYield yield;
    yield.contacts = {StoredContact(company, lease.address.c_str())};
    // An ASSERT inside this void helper ends only WriteCrawl on failure; the calling test goes on
    // and fails at its own checks.
    ASSERT_TRUE(frontier.Complete(lease, yield));
  }
}

class StoredContactsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    harness.Open();
    // Routes the window's file dialogs to the scripted ones, so "浏览…" answers with
    // dialogs.openAnswer and counts in dialogs.opens instead of showing a real dialog.
    harness.window->Harvest().SetFileDialogs(dialogs);
  }

  // Chooses "从数据库载入…" and answers its dialog: the file through "浏览…"
  // when given, else `typed` in the box, and the crawl's name; or cancels it.
  void LoadFromDatabase(const std::optional<std::filesystem::path>& file, const std::string& typed,
                        const std::string& crawlName, bool accept = true) {
    dialogs.openAnswer = file;
    bool answered = false;
    // Triggering the action blocks in the dialog's own modal loop, so a zero-delay timer is the
    // way to act on the dialog once it is up; an ASSERT failing in here leaves `answered` false,
    // which the check after the trigger reports.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<StoredCrawlDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      answered = true;
      if (file) {
        // The scripted dialog fills the box from openAnswer; `typed` is then not used.
        dialog->findChild<QPushButton*>("chooseStoreFile")->click();
      } else {
        dialog->findChild<QLineEdit*>("storeWhere")->setText(QString::fromStdString(typed));
      }
      dialog->findChild<QLineEdit*>("crawlName")->setText(QString::fromStdString(crawlName));
      auto* buttons = dialog->findChild<QDialogButtonBox*>("storedCrawlButtons");
      buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
    // Cleared before each load so the size-one checks see only this load's message.
    harness.messages.informed.clear();
    harness.messages.informedIcons.clear();
    harness.messages.informedTitles.clear();
    // The entry is found by object names, and its text is checked so a renamed menu entry cannot
    // pass unnoticed.
    QAction* load = harness.Find<QMenu>("PopupMenu2")->findChild<QAction*>("N9");
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->text(), QString::fromUtf8("从数据库载入…"));
    load->trigger();
    EXPECT_TRUE(answered);
  }

  ContactList& List() { return harness.window->Harvest().ContactPage().List(); }

  std::vector<std::string> Companies() {
    std::vector<std::string> names;
    for (const ContactRecord& r : List().Rows()) names.push_back(GbkToUtf8(r.Company));
    return names;
  }

  test::MainWindowHarness harness;
  test::ScriptedFileDialogs dialogs;
};

TEST_F(StoredContactsTest, ACrawlsContactsJoinTheListWithTheirSources) {
  const std::filesystem::path file = harness.dir / "crawl.db";
  WriteCrawl(file);
  LoadFromDatabase(file, "", "trade");
  EXPECT_EQ(dialogs.opens, 1);
  // The list keeps its order by company name: 甲 before 乙.
  ASSERT_EQ(Companies(), (std::vector<std::string>{"甲公司", "乙公司"}));
  // Sorted by company, row 0 is 甲公司, which the second lease took from b.test.
  for (std::size_t row = 0; row < 2; ++row) {
    const HarvestSource* source = List().SourceOf(row);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->kind, HarvestSourceKind::Crawl);
    EXPECT_EQ(source->time, 1'765'000'000);
    EXPECT_EQ(source->address, row == 0 ? "http://b.test/" : "http://a.test/");
  }
  ASSERT_EQ(harness.messages.informed.size(), 1u);
  EXPECT_EQ(harness.messages.informed[0], Gbk("已载入 2 条."));
  EXPECT_EQ(harness.messages.informedTitles[0], Gbk("从数据库载入"));
  EXPECT_EQ(harness.messages.informedIcons[0], MessageIcon::kInformation);
}

TEST_F(StoredContactsTest, WhatCannotBeLoadedIsToldAndNothingIsAdded) {
  const std::filesystem::path crawl = harness.dir / "crawl.db";
  WriteCrawl(crawl);
  const std::filesystem::path text = harness.dir / "notes.txt";
  // Two hundred 'x' bytes: a readable file that is not a database.
  ASSERT_TRUE(WriteFileAtomic(text, std::string(200, 'x')));
  const std::filesystem::path missing = harness.dir / "missing.db";
  const struct {
    std::filesystem::path where;
    std::string crawlName;
    std::string says;  // UTF-8, after "载入失败: "
  } cases[] = {
      {crawl, "other", crawl.string() + ": 没有名为“other”的抓取"},
      {text, "trade", text.string() + ": 不是数据库文件"},
      {missing, "trade", missing.string() + ": 没有这个文件"},
  };
  for (const auto& loading : cases) {
    SCOPED_TRACE(loading.where.string());
    LoadFromDatabase(std::nullopt, loading.where.string(), loading.crawlName);
    // Each failed case leaves the list empty, so a partial load from a wrong crawl name would show
    // here.
    EXPECT_TRUE(List().Rows().empty());
    ASSERT_EQ(harness.messages.informed.size(), 1u);
    const std::string expected = Gbk("载入失败: ") + Utf8ToGbk(loading.says);
    // Only the start is compared, so the message may carry more after the expected reason.
    EXPECT_EQ(harness.messages.informed[0].substr(0, expected.size()), expected);
    EXPECT_EQ(harness.messages.informedIcons[0], MessageIcon::kWarning);
  }
  EXPECT_FALSE(std::filesystem::exists(missing)) << "reading made a store";

  // The file is chosen through "浏览…" and then Cancel is pressed: no rows and no message at all.
  LoadFromDatabase(crawl, "", "trade", false);  // cancelled
  EXPECT_TRUE(List().Rows().empty());
  EXPECT_TRUE(harness.messages.informed.empty());
}

}  // namespace
}  // namespace sarvex
