#pragma once
// What an engine's browser shows, told at a glance: still loading, results, a
// page without results, a page asking the user to prove they are a person, or
// nothing (the load failed). Verification pages are known by data (the marks
// kept with the result-page layouts), not by code.

#include <string>
#include <string_view>

#include "common/browser.h"
#include "search/search_engine.h"

namespace sarvex {

enum class EnginePageState { Loading, Results, NoResults, VerificationNeeded, LoadFailed };

// The state of a page an engine's browser completed: a page with the engine's
// next-page link, a result block, repeated parts (rows of a listing or a
// directory) or the result marker has results. The
// server's own error page (HTTP 400 and up) is a failed load. Without an engine
// only the generic verification marks are known.
EnginePageState ClassifyEnginePage(const PageSnapshot& page, const SearchEngine* engine);

// The short mark after the engine's tab caption (GBK); none for results.
std::string EnginePageStateMark(EnginePageState state);

// What the engine's status panel says of a state (GBK); empty where the
// browser's own status text says it already.
std::string EnginePageStateText(EnginePageState state);

}  // namespace sarvex
