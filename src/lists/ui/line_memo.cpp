#include "lists/ui/line_memo.h"

#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>

#include "common/line_file.h"
#include "common/ui/qt_text.h"

namespace sarvex {
namespace {

// Laying out a block costs time in its whole length, again at every change:
// long lines are shown in blocks of at most this many characters.
constexpr qsizetype kDisplayLine = 8192;
// Inserted at a time; pieces go in for this long before events run again (the
// memo is redrawn once per round, not once per piece). Laying out a round's
// text at its end costs about as long again, so rounds are kept short enough
// that the window never waits much beyond the harvest's own pauses.
constexpr qsizetype kPiece = 16 * 1024;
constexpr qint64 kRoundMs = 12;
// Marks, in pending text, where a long line goes on in a new block. Text made
// from GBK never holds this non-character.
constexpr char16_t kContinues = u'\uFFFF';
// The user state of a block that continues the line of the block before it.
constexpr int kContinuationBlock = 1;

}  // namespace

LineMemo::LineMemo(QWidget* parent) : QPlainTextEdit(parent), flushTimer_(new QTimer(this)) {
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setUndoRedoEnabled(false);  // harvests run to megabytes
  flushTimer_->setSingleShot(true);
  flushTimer_->setInterval(0);
  connect(flushTimer_, &QTimer::timeout, this, [this] { Flush(true); });
}

void LineMemo::AppendLine(const std::string& line) {
  // Where the text will end once the pending text is in: a line break is put
  // before a line unless the text is empty or ends in one already, and after an
  // empty line so that it stays a line.
  const bool waiting = HasPendingLines();
  const QTextDocument* shown = document();
  const bool empty = !waiting && shown->isEmpty();
  const bool endsWithBreak = waiting
                                 ? pending_.back().back() == QLatin1Char('\n')
                                 : shown->blockCount() > 1 && shown->lastBlock().text().isEmpty();
  if (!waiting || pending_.back().size() >= kPiece) pending_.emplace_back();
  QString& tail = pending_.back();
  if (!empty && !endsWithBreak) tail += QLatin1Char('\n');
  const QString text = FromGbk(line);
  for (qsizetype from = 0; from < text.size(); from += kDisplayLine) {
    if (from > 0) tail += QChar(kContinues);
    tail += QStringView(text).sliced(from, std::min(kDisplayLine, text.size() - from));
  }
  if (line.empty()) tail += QLatin1Char('\n');
  if (!flushTimer_->isActive()) flushTimer_->start();
}

void LineMemo::Flush(bool bounded) {
  QElapsedTimer round;
  round.start();
  QTextCursor end(document());
  end.movePosition(QTextCursor::End);
  // One change for the memo's layout per round, not one per piece.
  end.beginEditBlock();
  while (HasPendingLines()) {
    const QString& piece = pending_.front();
    const qsizetype size = bounded ? std::min(kPiece, piece.size() - pendingFrom_)
                                   : piece.size() - pendingFrom_;
    InsertPiece(end, QStringView(piece).sliced(pendingFrom_, size));
    pendingFrom_ += size;
    if (pendingFrom_ >= piece.size()) {
      pending_.pop_front();
      pendingFrom_ = 0;
    }
    if (bounded && round.elapsed() >= kRoundMs) break;
  }
  end.endEditBlock();
  if (HasPendingLines()) flushTimer_->start();
}

void LineMemo::InsertPiece(QTextCursor& end, QStringView piece) {
  qsizetype from = 0;
  for (;;) {
    const qsizetype mark = piece.indexOf(QChar(kContinues), from);
    end.insertText(piece.sliced(from, (mark < 0 ? piece.size() : mark) - from).toString());
    if (mark < 0) break;
    end.insertBlock();
    end.block().setUserState(kContinuationBlock);
    from = mark + 1;
  }
}

std::vector<std::string> LineMemo::Lines() {
  Flush(false);
  QString text;
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    if (block != document()->begin() && block.userState() != kContinuationBlock) {
      text += QLatin1Char('\n');
    }
    text += block.text();
  }
  return SplitLines(ToGbk(text));
}

void LineMemo::SetLines(const std::vector<std::string>& lines) {
  pending_.clear();
  pendingFrom_ = 0;
  clear();
  for (const std::string& line : lines) AppendLine(line);
}

}  // namespace sarvex
