/*
 * Reads one page's document as a chain of asynchronous script calls, with a shared Reading object
 * carried from each answer to the next step. The first script returns a header. A small page comes
 * whole in it; otherwise the header's lengths and counts decide the slice requests that follow, in
 * the order html, text, links, blocks, repeats. Each slice is added to the snapshot being built.
 * When every count is reached, a release script is sent and the page goes to the callback; a
 * failed step sends the same script and reports a reason instead.
 */
#include "browser/ui/snapshot_reader.h"

#include <exception>
#include <new>

#include "browser/ui/page_scripts.h"
#include "common/ui/qt_text.h"

namespace sarvex {
namespace {

// One read in progress; every script answer moves it one step on.
class Reading : public std::enable_shared_from_this<Reading> {
 public:
  Reading(SnapshotReader::RunScript run, SnapshotSizes sizes, SnapshotReader::Done done)
      : run_(std::move(run)), sizes_(sizes), done_(std::move(done)) {}

  void Start(bool hideScrollBars, const QString& blockSelectors) {
    Ask(SnapshotScript(hideScrollBars, blockSelectors, sizes_.inlineLimit),
        [](Reading& r, const QVariant& answer) { r.HeaderRead(answer); });
  }

 private:
  using Step = void (*)(Reading&, const QVariant&);

  void Ask(const QString& script, Step step) {
    // The callback holds a shared_ptr to this Reading, so the object stays alive as long as run_
    // keeps a callback that is still due.
    run_(script, [self = shared_from_this(), step](const QVariant& answer) {
      try {
        // Exceptions from a step, including out-of-memory while the texts grow, become a Fail
        // carrying their message, so the caller still hears how the read ended.
        step(*self, answer);
      } catch (const std::bad_alloc&) {
        self->Fail(QStringLiteral("页面太大，内存不足"));
      } catch (const std::exception& error) {
        self->Fail(QString::fromUtf8(error.what()));
      }
    });
  }

  void HeaderRead(const QVariant& answer) {
    std::optional<SnapshotHeader> header = ReadSnapshotHeader(answer);
    if (!header) return Fail(QStringLiteral("浏览器没有交回页面内容"));
    // Only the header carries selectorError, so it is copied into the whole page before that page
    // is handed on.
    if (header->whole) {
      header->whole->resultBlockSelectorsInvalid = header->selectorError;
      return Finish(std::move(*header->whole));
    }
    header_ = *header;
    page_.address = header_.address;
    page_.title = header_.title;
    page_.resultBlockSelectorsInvalid = header_.selectorError;
    // Room for the longest GBK form (two bytes a character): the texts never grow
    // by copying, and the room left unused is never touched, so it takes no memory.
    page_.bodyHtml.reserve(2 * static_cast<std::size_t>(header_.htmlLength));
    page_.bodyText.reserve(2 * static_cast<std::size_t>(header_.textLength));
    page_.links.reserve(static_cast<std::size_t>(header_.linkCount));
    Next();
  }

  // Asks for the next slice, in the order html, text, links, blocks, repeats.
  void Next() {
    // The offsets count characters already received. With textSlice 4,194,304 and htmlLength
    // 10,000,000, full slices are asked for at 0, 4,194,304 and 8,388,608.
    if (html_ < header_.htmlLength) {
      return Ask(
          SnapshotSliceScript(QStringLiteral("html"), html_, sizes_.textSlice),
          [](Reading& r, const QVariant& a) { r.TextSliceRead(a, r.html_, r.page_.bodyHtml); });
    }
    if (text_ < header_.textLength) {
      return Ask(
          SnapshotSliceScript(QStringLiteral("text"), text_, sizes_.textSlice),
          [](Reading& r, const QVariant& a) { r.TextSliceRead(a, r.text_, r.page_.bodyText); });
    }
    // Entry offsets are the number of entries already stored, so each slice reader appends to the
    // vector it is given.
    const qint64 links = static_cast<qint64>(page_.links.size());
    if (links < header_.linkCount) {
      return Ask(SnapshotSliceScript(QStringLiteral("links"), links, sizes_.entrySlice),
                 [](Reading& r, const QVariant& a) {
                   r.Continue(ReadLinkSlice(a, r.page_.links),
                              QStringLiteral("页面的链接无法读取"));
                 });
    }
    const qint64 blocks = static_cast<qint64>(page_.resultBlocks.size());
    if (blocks < header_.blockCount) {
      return Ask(SnapshotSliceScript(QStringLiteral("blocks"), blocks, sizes_.entrySlice),
                 [](Reading& r, const QVariant& a) {
                   r.Continue(ReadBlockSlice(a, r.page_.resultBlocks),
                              QStringLiteral("页面的结果块无法读取"));
                 });
    }
    const qint64 repeats = static_cast<qint64>(page_.repeatedParts.size());
    if (repeats < header_.repeatCount) {
      return Ask(SnapshotSliceScript(QStringLiteral("repeats"), repeats, sizes_.entrySlice),
                 [](Reading& r, const QVariant& a) {
                   r.Continue(ReadRepeatSlice(a, r.page_.repeatedParts),
                              QStringLiteral("页面的重复部分无法读取"));
                 });
    }
    // The release script's answer is not needed, so it is ignored.
    run_(SnapshotReleaseScript(), [](const QVariant&) {});
    Finish(std::move(page_));
  }

  void Continue(bool sliceRead, const QString& problem) {
    if (sliceRead) {
      Next();
    } else {
      Fail(problem);
    }
  }

  void TextSliceRead(const QVariant& answer, qint64& read, std::string& into) {
    if (answer.typeId() != QMetaType::QString) return Fail(QStringLiteral("页面的文字无法读取"));
    const QString slice = answer.toString();
    // An empty slice while characters remain fails the read; asking again at the same offset would
    // not move it on.
    if (slice.isEmpty()) return Fail(QStringLiteral("页面的文字无法读取"));
    // Each slice becomes GBK as soon as it arrives, so no UTF-16 copy of the whole text is ever
    // built.
    into += WebToGbk(slice);
    read += slice.size();
    Next();
  }

  void Finish(PageSnapshot page) {
    if (!done_) return;
    // The callback is moved into a local before it is called.
    const SnapshotReader::Done done = std::move(done_);
    done(std::move(page), QString());
  }

  void Fail(const QString& problem) {
    if (!done_) return;
    // A failed read sends the same release script as a completed one.
    run_(SnapshotReleaseScript(), [](const QVariant&) {});
    const SnapshotReader::Done done = std::move(done_);
    done(std::nullopt, problem);
  }

  SnapshotReader::RunScript run_;
  SnapshotSizes sizes_;
  SnapshotReader::Done done_;
  SnapshotHeader header_;
  PageSnapshot page_;
  qint64 html_ = 0;
  qint64 text_ = 0;
};

}  // namespace

// make_shared is needed because Ask calls shared_from_this. After Start returns, only the
// callbacks still waiting for answers keep the Reading alive.
void SnapshotReader::Read(RunScript run, bool hideScrollBars, const QString& blockSelectors,
                          SnapshotSizes sizes, Done done) {
  std::make_shared<Reading>(std::move(run), sizes, std::move(done))
      ->Start(hideScrollBars, blockSelectors);
}

}  // namespace sarvex
