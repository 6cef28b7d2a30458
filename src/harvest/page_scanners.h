#pragma once
// The two page scanners of text_utils.h, fed a page piece by piece as a page
// file is read, so that no job holds the whole file.
//
// Fed pieces that each end just after a byte the scanner's matches never hold
// (BreakBytes), or at the end of the page, a scanner finds exactly what it finds in
// the whole page at once: no address or run can straddle two such pieces. Each
// Scan pumps events once per 64 KiB, as the whole-buffer scanners do.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sarvex {

class MailAddressScan {
 public:
  explicit MailAddressScan(char separator = '@');
  ~MailAddressScan();
  MailAddressScan(const MailAddressScan&) = delete;
  MailAddressScan& operator=(const MailAddressScan&) = delete;

  // The bytes no address candidate holds: neither word bytes nor the separator.
  const std::array<bool, 256>& BreakBytes() const { return breaks_; }
  void Scan(std::string_view piece);
  // The addresses of all pieces, sorted as FindMailAddresses sorts them.
  std::vector<std::string> Finish();

 private:
  class Accepted;
  char separator_;
  std::array<bool, 256> breaks_{};
  std::unique_ptr<Accepted> accepted_;
};

class DigitRunScan {
 public:
  // The bounds as FindDigitRuns takes them.
  DigitRunScan(int minLength, int maxLength);

  // The bytes no run holds: all but digits and the hyphen.
  static const std::array<bool, 256>& BreakBytes();
  void Scan(std::string_view piece);
  // The runs of all pieces in page order.
  std::vector<std::string> Finish() { return std::move(runs_); }

 private:
  bool none_;  // the bounds admit no run
  std::size_t minLength_;
  std::size_t maxLength_;
  std::vector<std::string> runs_;
};

}  // namespace sarvex
