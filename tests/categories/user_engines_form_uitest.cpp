// The "自定义" form: its eight slots on the pages, their defaults, saving, and the
// addresses a search sends the browsers to.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "categories/custom_engine.h"
#include "categories/ui/user_engines_form.h"
#include "tests/categories/category_pages_fixture.h"

namespace sarvex::test {
namespace {

// Lower page 13 holds the user-defined engines form.
constexpr int kUserEnginesPage = 13;

// Open, Form, Site, settings, keyword, ClickLabel and TurnedSites all come from the category pages
// fixture this class derives from.
class UserEnginesTest : public CategoryPagesTest {
 protected:
  // Opens the page without all-sites. qobject_cast returns null if the form shown is not a
  // UserEnginesForm, which the first test asserts against.
  UserEnginesForm* OpenUserEngines(bool searchOnShow) {
    Open(kUserEnginesPage, false, searchOnShow);
    return qobject_cast<UserEnginesForm*>(Form());
  }
  template <typename T>
  T* Control(const QString& name) const {
    return Form()->findChild<T*>(name);
  }
  // The controls are found by object name. Slot n's name box is "sN" and its UTF-8 box is "cN".
  // Its prefix box is "sNN", because %1 is filled in twice, so slot 3's prefix is "s33".
  QLineEdit* Name(int n) const { return Control<QLineEdit>(QString("s%1").arg(n)); }
  QLineEdit* Prefix(int n) const { return Control<QLineEdit>(QString("s%1%1").arg(n)); }
  QCheckBox* Utf8(int n) const { return Control<QCheckBox>(QString("c%1").arg(n)); }
};

// Each slot's switch text, tab text and name box all show its default name, and its check box
// reads "是否UTF8". Each site navigates to the default prefix with the fixture's keyword appended
// raw, since UTF-8 is off.
TEST_F(UserEnginesTest, EmptyStoreShowsTheDefaultsAndSendsEverySlotToTheDefaultAddress) {
  ASSERT_NE(OpenUserEngines(true), nullptr);
  EXPECT_EQ(Form()->Pages()->objectName(), "suipage");
  for (int n = 1; n <= 8; ++n) {
    const QString name = QString::fromUtf8("自定义%1").arg(n);
    EXPECT_EQ(Form()->Switch(n)->text(), name);
    EXPECT_EQ(Form()->Pages()->tabText(n - 1), name);
    EXPECT_EQ(Name(n)->text(), name);
    EXPECT_EQ(Prefix(n)->text().toStdString(), DefaultCustomEnginePrefix());
    EXPECT_FALSE(Utf8(n)->isChecked());
    EXPECT_EQ(Utf8(n)->text(), QString::fromUtf8("是否UTF8"));
    EXPECT_EQ(Site(n)->Navigations(),
              std::vector<std::string>{DefaultCustomEnginePrefix() + keyword});
  }
  // Nothing is stored until a save button is pressed.
  EXPECT_EQ(settings.ReadSetting("Name", CustomEngineKey(1)), "");
}

TEST_F(UserEnginesTest, EachSaveButtonSavesTheSlotOfItsOwnPage) {
  OpenUserEngines(false);
  // The save buttons' names do not match their page numbers on the first three pages: page 1 uses
  // "suiButton3", page 2 "suiButton1" and page 3 "suiButton2". Each button is searched for inside
  // its own page, so a button of the same name elsewhere cannot be picked up.
  const std::pair<int, const char*> buttons[] = {{1, "suiButton3"},
                                                 {2, "suiButton1"},
                                                 {3, "suiButton2"},
                                                 {4, "suiButton4"},
                                                 {8, "suiButton8"}};
  for (const auto& [n, button] : buttons) {
    Name(n)->setText(QString("slot %1").arg(n));
    Prefix(n)->setText(QString("http://e%1.test/?q=").arg(n));
    // Odd slots get UTF-8 on, so the stored Code is "1" for slots 1 and 3 and "0" for slots 2, 4
    // and 8.
    Utf8(n)->setChecked(n % 2 == 1);
    auto* save = qobject_cast<QPushButton*>(Form()->SitePage(n)->findChild<QPushButton*>(button));
    ASSERT_NE(save, nullptr) << button;
    EXPECT_EQ(save->text(), QString::fromUtf8("保存"));
    save->click();
    // The save writes the keys as "name" and "URL", and slot 5, which is never saved, keeps no
    // name.
    EXPECT_EQ(settings.ReadSetting("name", CustomEngineKey(n)), "slot " + std::to_string(n));
    EXPECT_EQ(settings.ReadSetting("URL", CustomEngineKey(n)),
              "http://e" + std::to_string(n) + ".test/?q=");
    EXPECT_EQ(settings.ReadSetting("Code", CustomEngineKey(n)), n % 2 == 1 ? "1" : "0");
  }
  EXPECT_EQ(settings.ReadSetting("name", CustomEngineKey(5)), "");
}

TEST_F(UserEnginesTest, SavedSlotsTakeEffectAtTheNextShowOnly) {
  OpenUserEngines(false);
  Name(2)->setText(QString::fromUtf8("我的引擎"));
  Prefix(2)->setText("http://mine.test/find?w=");
  Utf8(2)->setChecked(true);
  // This clicks the save button of page 2. Saving leaves the switch and the tab with their old
  // label. The saved name, the UTF-8 box and the escaped address only show up when the form is
  // opened again, and unsaved slot 1 still uses the default prefix.
  Form()->findChild<QPushButton*>("suiButton1")->click();
  EXPECT_EQ(Form()->Switch(2)->text(), QString::fromUtf8("自定义2"));
  EXPECT_EQ(Form()->Pages()->tabText(1), QString::fromUtf8("自定义2"));

  OpenUserEngines(true);
  EXPECT_EQ(Form()->Switch(2)->text(), QString::fromUtf8("我的引擎"));
  EXPECT_EQ(Form()->Pages()->tabText(1), QString::fromUtf8("我的引擎"));
  EXPECT_TRUE(Utf8(2)->isChecked());
  EXPECT_EQ(Site(2)->Navigations(),
            std::vector<std::string>{"http://mine.test/find?w=%E4%B8%AD%E6%96%87"});
  EXPECT_EQ(Site(1)->Navigations(),
            std::vector<std::string>{DefaultCustomEnginePrefix() + keyword});
}

// Clearing slot 4 and saving it leaves no "Name" value (the save writes "name"). At the next show
// the name box falls back to "自定义4" and site 4 goes to the default prefix.
TEST_F(UserEnginesTest, EmptySavedNameAndPrefixShowTheDefaultsAtTheNextShow) {
  OpenUserEngines(false);
  Name(4)->clear();
  Prefix(4)->clear();
  Form()->findChild<QPushButton*>("suiButton4")->click();
  EXPECT_EQ(settings.ReadSetting("Name", CustomEngineKey(4)), "");
  OpenUserEngines(true);
  EXPECT_EQ(Name(4)->text(), QString::fromUtf8("自定义4"));
  EXPECT_EQ(Site(4)->Navigations(),
            std::vector<std::string>{DefaultCustomEnginePrefix() + keyword});
}

TEST_F(UserEnginesTest, SlotsFollowTheTemplatesSwitchesAndPageTurning) {
  // Storing "0" under site switch 3 makes the next form untick slot 3, hide its tab and leave its
  // site unvisited. Clicking Label19 then turns the page with the next-page text on the seven
  // other sites.
  settings.WriteSetting("3", "0", "\\SOFTWARE\\Tolm\\MY");
  OpenUserEngines(true);
  EXPECT_FALSE(Form()->Switch(3)->isChecked());
  EXPECT_FALSE(Form()->SiteTabVisible(3));
  EXPECT_TRUE(Site(3)->Navigations().empty());
  ClickLabel("Label19");
  EXPECT_EQ(TurnedSites(Gbk("下一页")), (std::vector<int>{1, 2, 4, 5, 6, 7, 8}));
}

// The cursor is first put at position 3, away from the click. The double click must then select
// the prefix's whole text, not only the word under the pointer.
TEST_F(UserEnginesTest, DoubleClickInAPrefixSelectsItAll) {
  OpenUserEngines(false);
  QLineEdit* prefix = Prefix(5);
  prefix->setCursorPosition(3);
  QTest::mouseDClick(prefix, Qt::LeftButton, {}, QPoint(10, prefix->height() / 2));
  EXPECT_EQ(prefix->selectedText(), prefix->text());
}

}  // namespace
}  // namespace sarvex::test
