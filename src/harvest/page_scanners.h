#pragma once
// The two page scanners of the page-file jobs: e-mail addresses and digit runs,
// over a whole buffer, or fed a page piece by piece as a page file is read, so
// that no job holds the whole file.
//
// The whole-buffer scanners pump events once per 64 KiB scanned and need their
// buffer unchanged for the duration of the call.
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

#include "harvest/found_lines.h"

namespace sarvex {

// The e-mail addresses in buffer, written there with `separator` in place of "@",
// returned with "@", in ascending order ignoring ASCII letter case (the same
// letters in different case in byte order). Word bytes are ASCII letters, digits,
// "_" and "." (the separator never is one). An address is the word bytes before a
// separator and what follows it, at least 8 bytes with one separator, its first
// "." at byte 8 or later and more than 2 bytes after the separator, not ending in
// ".", the separator or a digit; one equal to the address accepted just before it
// is dropped. mail_scanner.cpp has the collection rules.
std::vector<std::string> FindMailAddresses(std::string_view buffer, char separator = '@');

// The runs of digits and hyphens that start with a digit, are at least minLength
// and less than maxLength bytes long, hold at most one hyphen and do not end with
// one; in buffer order, repeats included.
std::vector<std::string> FindDigitRuns(std::string_view buffer, int minLength, int maxLength);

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
  FoundLines Finish();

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
  FoundLines Finish() { return std::move(runs_); }

 private:
  bool none_;  // the bounds admit no run
  std::size_t minLength_;
  std::size_t maxLength_;
  FoundLines runs_;
};

}  // namespace sarvex
