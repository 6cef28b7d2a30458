#pragma once
// A page-file job: one scan of a saved page file for e-mail addresses or digit
// runs, whose results go to the harvest output in order.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "harvest/found_lines.h"

namespace sarvex {

enum class HarvestJobMode { Mail = 0, DigitRuns = 1 };

struct HarvestJob {
  std::filesystem::path fileName;
  HarvestJobMode mode = HarvestJobMode::Mail;
  char separator = '@';  // Mail: the byte written in place of "@"
  int minDigits = 7;     // DigitRuns: shortest run
  int maxDigits = 14;    // DigitRuns: exclusive upper bound of the length

  bool operator==(const HarvestJob&) const = default;
};

// How far the running scan has come, readable from another thread.
struct HarvestJobProgress {
  std::atomic<std::uint64_t> size{0};
  std::atomic<std::uint64_t> position{0};
};

// Scans the job's file while reading it in blocks (memory stays flat however
// large the file): e-mail addresses in ascending order ignoring letter case, or
// digit runs in file order. Nothing when the file cannot be read. `progress`,
// when given, follows the scan block by block.
std::optional<FoundLines> RunHarvestJob(const HarvestJob& job,
                                        HarvestJobProgress* progress = nullptr);

// Status texts (GBK): "提取.." (mail) or "提取..." (digits) followed by the file
// size, "--" and the position; "完成" (mail) or "完成!" (digits) at the end.
std::string HarvestJobProgressText(HarvestJobMode mode, std::uint64_t size, std::uint64_t position);
std::string HarvestJobDoneText(HarvestJobMode mode);

}  // namespace sarvex
