#pragma once
// What the journal crash test and the program it kills share: one start of the
// window on a data folder, with fake browsers, and the rows of its contact list
// as lines that can be printed and compared.

#include <QApplication>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/harvest_region.h"
#include "app/main_window.h"
#include "lists/contact_list.h"
#include "tests/support/fake_browser.h"
#include "tests/support/recording_messages.h"

namespace sarvex::test {

namespace fs = std::filesystem;

// The environment variable naming the data folder of the program to be killed.
inline constexpr const char* kFolderVariable = "SARVEX_JOURNAL_CRASH_FOLDER";

// One start of the program on `folder`, with fake browsers.
struct Program {
  explicit Program(const fs::path& folder) {
    fs::create_directories(folder / "tmp");
    MainWindowSetup setup;
    setup.paths = {folder / "settings.db", folder / "data", folder / "tmp"};
    setup.browserFactory = &browsers;
    setup.messages = &messages;
    window = std::make_unique<MainWindow>(std::move(setup));
    window->show();
    QApplication::processEvents();
  }
  template <typename T>
  T* Find(const char* name) const {
    return window->findChild<T*>(QString::fromUtf8(name));
  }
  ContactList& Contacts() const { return window->Harvest().Contacts(); }

  FakeBrowserFactory browsers;
  RecordingMessages messages;
  std::unique_ptr<MainWindow> window;
};

// Row `row` of the list with its source, as hexadecimal digits on one line.
inline std::string RowLine(const ContactList& list, std::size_t row) {
  std::string text;
  for (int f = 0; f < ContactRecord::kFieldCount; ++f) {
    text += list.Field(row, f);
    text += '\x1f';
  }
  if (const HarvestSource* source = list.SourceOf(row)) text += DescribeSource(*source);
  std::string line;
  for (const unsigned char c : text) {
    line += "0123456789abcdef"[c >> 4];
    line += "0123456789abcdef"[c & 15];
  }
  return line;
}

inline std::vector<std::string> SortedRowLines(const ContactList& list) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < list.Size(); ++i) lines.push_back(RowLine(list, i));
  std::sort(lines.begin(), lines.end());
  return lines;
}

}  // namespace sarvex::test
