#pragma once
// The scripts the engine browser runs in its pages, and the reading of their
// answers. Every text handed to a script is encoded as a JSON string, never
// spliced in raw.

#include <QString>
#include <QVariant>
#include <optional>

#include "browser/browser.h"

namespace sarvex {

// Reads the loaded document in one go: body outer HTML and outer text, the links
// in document order (absolute address, outer text) and the document's address.
// With `hideScrollBars` it first turns the body's scroll bars off.
QString SnapshotScript(bool hideScrollBars);

// The snapshot from SnapshotScript's answer, texts in GBK; none when the answer
// is not one (the page went away meanwhile).
std::optional<PageSnapshot> ReadSnapshot(const QVariant& answer);

// Clicks, in document order, every element whose outer text begins with
// `prefix`; answers the number clicked.
QString ClickByTextScript(const QString& prefix);

QString HideScrollBarsScript();

}  // namespace sarvex
