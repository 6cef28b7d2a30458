#pragma once
// Base of the harvesting tests through the real engine: a fresh window whose
// file dialogs answer as the test says, and the steps a user takes.

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <memory>
#include <string_view>

#include "app/harvest_region.h"
#include "tests/lists/scripted_file_dialogs.h"
#include "tests/support/end_to_end_window.h"

namespace sarvex::test {

inline constexpr int kLoadMs = 90000;

class HarvestEndToEndTest : public EndToEndWindowTest {
 protected:
  void SetUp() override {
    EndToEndWindowTest::SetUp();
    window_ = std::make_unique<MainWindow>(Setup());
    window_->Harvest().SetFileDialogs(dialogs_);
    window_->show();
  }

  void Tick(const char* name) {
    if (!Find<QCheckBox>(name)->isChecked()) Find<QCheckBox>(name)->click();
  }

  // Searches engine 2 alone (Baidu's form: "/s?wd=<keyword>").
  void SearchEngine2(const char* keyword) {
    for (const char* name : {"s1", "s3"}) {
      if (Find<QCheckBox>(name)->isChecked()) Find<QCheckBox>(name)->click();
    }
    Find<QComboBox>("theKey")->setEditText(QString::fromUtf8(keyword));
    Find<QPushButton>("suiButton1")->click();
  }

  bool Harvested(int engine, std::string_view addressPart) const {
    const auto document = window_->EngineBrowser(engine)->Document();
    return document && document->address.find(addressPart) != std::string::npos;
  }

  ScriptedFileDialogs dialogs_;
};

}  // namespace sarvex::test
