#pragma once
// What the harvester without a window writes with --jsonl: one JSON object per
// line of text (UTF-8, no newline inside), for programs that read the results.
//
//   {"kind":"contact","company":...,"contact":...,"phone":...,"mobile":...,
//    "fax":...,"address":...,"postcode":...,"email":...,"homepage":...,
//    "personInCharge":...,"source":{...}}
//   {"kind":"line","text":...,"source":{...}}
//
// source: {"kind":"engine"|"crawl"|"test"|"page","engine":N (engine only),
// "engineCaption":... (engine only),"address":...,"keyword":...,
// "time":"YYYY-MM-DDThh:mm:ssZ"}. Texts are converted from GBK.

#include <string>
#include <string_view>

#include "contacts/contact_record.h"
#include "contacts/harvest_source.h"

namespace sarvex {

std::string ContactJson(const ContactRecord& record, const HarvestSource& source);
std::string LineJson(std::string_view lineGbk, const HarvestSource& source);

}  // namespace sarvex
