// The settings store over a damaged database file: opening, reading and writing
// never crash, a value written is read back (from the file, or from memory when
// the file cannot take it), and a write the store calls durable is found by a
// store opened on the file afterwards.
//
// Input: the database file's bytes.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/settings_store.h"
#include "fuzz_check.h"
#include "scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const sarvex::fuzz::ScratchFolder scratch("settings");
  const std::filesystem::path file = scratch.HoldInput("settings.db", data, size);

  constexpr std::string_view kKey = "\\SOFTWARE\\Tolm\\Main";
  const std::string value = "\xD6\xD0" + std::to_string(size);
  bool durable = false;
  {
    sarvex::SettingsStore store(file);
    store.SetFailureHandler([](const std::string&) {});
    store.ReadSetting("ContactRules", kKey);
    durable = store.WriteSetting("Fuzz", value, kKey);
    FUZZ_EXPECT(store.ReadSetting("fuzz", "software\\tolm\\main\\") == value);
  }
  if (durable) {
    sarvex::SettingsStore reopened(file);
    FUZZ_EXPECT(reopened.ReadSetting("Fuzz", kKey) == value);
  }
  return 0;
}
