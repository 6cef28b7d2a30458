#pragma once
// Turns one result block of a page into a contact record. A result page is cut
// into blocks, one per search result; each block is read on its own.

#include <optional>
#include <string_view>

#include "contacts/contact_record.h"
#include "contacts/contact_rules.h"

namespace sarvex {

// Reads a block of plain page text (GBK) under `rules`. The original rules take
// the values that follow typical labels such as "联系人" or "电话" (or precede a
// company type such as "有限公司"), clipped and cleaned; the labelled rules are
// those of labelled_contact_parser.h, `pageTitle` standing in for a company name
// the text lacks. No record when the block is shorter than 10 bytes or holds too
// little contact data.
std::optional<ContactRecord> ParseContactBlock(std::string_view block,
                                               ContactRules rules = ContactRules::Original,
                                               std::string_view pageTitle = {});

// Reads a block of page source from the one result list parsed by its markup:
// company, address, phone and postcode between fixed tags. The original rules
// keep them untouched; the labelled rules drop the address's label and the
// spaces around each value. No record when the phone and address together hold
// 10 bytes or less.
std::optional<ContactRecord> ParseListingBlock(std::string_view block,
                                               ContactRules rules = ContactRules::Original);

}  // namespace sarvex
