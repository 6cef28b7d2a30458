#pragma once
// Reads a loaded page's document through a chain of script calls: a page of
// ordinary size in one call, a large one in slices (texts a few million
// characters at a time, links and result blocks in batches), each slice turned
// into GBK as it arrives, so that neither the engine's message limit nor a copy
// of the whole page in UTF-16 stands in the way of a big page.

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

#include "common/browser.h"

namespace sarvex {

struct SnapshotSizes {
  int inlineLimit = 1 << 20;   // characters of a page that comes back in one call
  qint64 textSlice = 4 << 20;  // characters of html or text per call
  qint64 entrySlice = 20000;   // links or blocks per call
};

class SnapshotReader {
 public:
  // Runs a script in the page and hands its answer to the callback, or never
  // calls it (the page moved on: the read is over without a word).
  using RunScript =
      std::function<void(const QString& script, std::function<void(const QVariant&)>)>;
  // The document, or none with the reason it could not be read.
  using Done = std::function<void(std::optional<PageSnapshot> page, const QString& problem)>;

  // Starts reading; `done` is called once, unless the page moved on.
  static void Read(RunScript run, bool hideScrollBars, const QString& blockSelectors,
                   SnapshotSizes sizes, Done done);
};

}  // namespace sarvex
