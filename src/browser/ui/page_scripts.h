#pragma once
// The scripts the engine browser runs in its pages, and the reading of their
// answers. Every text handed to a script is encoded as a JSON string, never
// spliced in raw.

#include <QString>
#include <QVariant>
#include <optional>

#include "common/browser.h"

namespace sarvex {

// Reads the loaded document: body outer HTML and outer text, the links in
// document order (absolute address, outer text), the text of each outermost
// element matched by `blockSelectors` (none when empty; the page's repeated parts
// instead, PageSnapshot::repeatedParts), the document's address and title. With `hideScrollBars` it
// first turns the body's scroll bars off.
//
// A page whose texts together are at most `inlineLimit` characters long comes
// back whole: {"whole": {...}}. A larger one is kept in the script world for
// SnapshotSliceScript and only its sizes come back: {"address", "title",
// "htmlLength", "textLength", "linkCount", "blockCount", "repeatCount",
// "selectorError"}. The engine hands
// script answers over in one message, and a message has a size limit.
QString SnapshotScript(bool hideScrollBars, const QString& blockSelectors, int inlineLimit);

// A slice of the kept document: characters [from, from + count) of "html" or
// "text" (one fewer when the slice would end inside a surrogate pair), or the
// JSON array of entries [from, from + count) of "links", "blocks" or "repeats". Null when
// no document is kept.
QString SnapshotSliceScript(const QString& field, qint64 from, qint64 count);

// Lets go of the kept document.
QString SnapshotReleaseScript();

// The parts of SnapshotScript's answer; none when the answer is not one (the
// page went away meanwhile).
struct SnapshotHeader {
  std::optional<PageSnapshot> whole;  // the page came back whole
  std::string address;
  qint64 htmlLength = 0;
  qint64 textLength = 0;
  qint64 linkCount = 0;
  qint64 blockCount = 0;
  qint64 repeatCount = 0;
  std::string title;
  bool selectorError = false;  // the block selectors could not be read
};
std::optional<SnapshotHeader> ReadSnapshotHeader(const QVariant& answer);

// Appends the links, or the block texts, of a slice answer (JSON text); false
// when the answer is not one.
bool ReadLinkSlice(const QVariant& answer, std::vector<PageLink>& links);
bool ReadBlockSlice(const QVariant& answer, std::vector<std::string>& blocks);
// Appends the repeated parts of a slice answer (JSON pairs of group and text).
bool ReadRepeatSlice(const QVariant& answer, std::vector<RepeatedPart>& parts);

// Clicks, in document order, every element whose outer text begins with
// `prefix`; answers the number clicked.
QString ClickByTextScript(const QString& prefix);

QString HideScrollBarsScript();

}  // namespace sarvex
