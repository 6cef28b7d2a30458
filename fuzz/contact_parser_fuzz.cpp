// The contact parsers and the field clipper on any text: what must hold of
// every record whatever the page. No record from a block under 10 bytes or
// with too little contact data; every field is bytes of the block (or of the
// title) in their order, but for the spaces that blank out what was cut, with
// no "?" the page did not hold (a character lost in a conversion); a clipped
// value is the value's own bytes, in order, without commas.
//
// Input: a byte choosing the rules, the page title, a zero byte, the block.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "contacts/contact_parser.h"
#include "contacts/field_clipper.h"
#include "fuzz_check.h"

namespace {

bool IsSubsequence(std::string_view part, std::string_view whole) {
  std::size_t at = 0;
  for (const char c : part) {
    at = whole.find(c, at);
    if (at == std::string_view::npos) return false;
    ++at;
  }
  return true;
}

void CheckRecord(const std::optional<sarvex::ContactRecord>& record, std::string_view block,
                 std::string_view title) {
  if (!record) return;
  const bool pageHoldsQuestionMark =
      block.find('?') != std::string_view::npos || title.find('?') != std::string_view::npos;
  for (int f = 0; f < sarvex::ContactRecord::kFieldCount; ++f) {
    const std::string& field = record->Field(f);
    FUZZ_EXPECT(pageHoldsQuestionMark || field.find('?') == std::string::npos);
    // The cleaning blanks out what it cuts from a value (a filing number, say).
    std::string bytes = field;
    std::erase(bytes, ' ');
    FUZZ_EXPECT(IsSubsequence(bytes, block) || IsSubsequence(bytes, title));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sarvex::fuzz::InputReader input(data, size);
  const auto rules =
      (input.Byte() & 1) != 0 ? sarvex::ContactRules::Labelled : sarvex::ContactRules::Original;
  const std::string_view title = input.Until('\0');
  const std::string_view block = input.Rest();

  const std::optional<sarvex::ContactRecord> record =
      sarvex::ParseContactBlock(block, rules, title);
  FUZZ_EXPECT(!record || block.size() >= 10);
  FUZZ_EXPECT(!record || sarvex::HoldsEnoughContactData(*record));
  CheckRecord(record, block, title);

  const std::optional<sarvex::ContactRecord> listing = sarvex::ParseListingBlock(block, rules);
  FUZZ_EXPECT(!listing || listing->Phone.size() + listing->Address.size() > 10);
  CheckRecord(listing, block, {});

  const std::string clipped = sarvex::ClipFieldValue(block);
  FUZZ_EXPECT(clipped.find(',') == std::string::npos);
  FUZZ_EXPECT(IsSubsequence(clipped, block));
  return 0;
}
