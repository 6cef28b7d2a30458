#pragma once
// The labelled contact rules: every value a block shows under the labels of
// today's pages, whole, and checked for its kind.

#include <optional>
#include <string_view>

#include "contacts/contact_record.h"

namespace sarvex {

// Reads one block of page text (GBK). `pageTitle` is given when the block is a
// whole page: its company name stands in for one the text lacks.
std::optional<ContactRecord> ParseLabelledContactBlock(std::string_view block,
                                                       std::string_view pageTitle = {});

// A record worth a row of its own among the repeated parts of a page: a company
// name or contact person with a way to reach it, or two ways to reach it.
bool IsCompanyRecord(const ContactRecord& record);

}  // namespace sarvex
