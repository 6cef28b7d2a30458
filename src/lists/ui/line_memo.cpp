#include "lists/ui/line_memo.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>

#include "common/codepage.h"
#include "common/line_file.h"
#include "common/ui/qt_text.h"

namespace sarvex {
namespace {

// Laying out a block costs time in its whole length, again at every change:
// long lines are shown in blocks of at most this many characters.
constexpr qsizetype kDisplayLine = 8192;
// Inserted at a time; pieces go in for this long before events run again (the
// memo is redrawn once per round, not once per piece). A round runs on top of
// the harvest's own stretch between pumps, so rounds are kept short enough that
// the two together never hold the window long.
constexpr qsizetype kPiece = 4 * 1024;
constexpr qint64 kRoundMs = 6;
// Marks, in pending text, where a long line goes on in a new block. Text made
// from GBK never holds this non-character.
constexpr char16_t kContinues = u'\uFFFF';
// The user state of a block that continues the line of the block before it.
constexpr int kContinuationBlock = 1;
// Appended lines go on in the last block, after a line separator, until it
// holds this many lines or characters.
constexpr int kBlockLines = 64;
constexpr qsizetype kBlockChars = 4096;

bool IsLineBreak(QChar c) { return c == QLatin1Char('\n') || c == QChar::LineSeparator; }

// The lines of a block as laid out without wrapping.
int LinesOf(const QString& blockText) {
  return 1 + static_cast<int>(blockText.count(QChar::LineSeparator));
}

}  // namespace

LineMemo::LineMemo(QWidget* parent) : QPlainTextEdit(parent), flushTimer_(new QTimer(this)) {
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setUndoRedoEnabled(false);  // harvests run to megabytes
  flushTimer_->setSingleShot(true);
  flushTimer_->setInterval(0);
  connect(flushTimer_, &QTimer::timeout, this, [this] { Flush(true); });
}

void LineMemo::AppendLine(const std::string& line) {
  if (!HasPendingLines()) MeasureShownEnd();
  // A line break is put before a line unless the text is empty or ends in one
  // already, and after an empty line so that it stays a line.
  if (!HasPendingLines() || pending_.back().size() >= kPiece) pending_.emplace_back();
  QString& tail = pending_.back();
  if (!end_.empty && !end_.afterBreak) tail += BreakBeforeLine();
  // Converted once and copied once: a page's whole text may come as one line
  // of megabytes, and every buffer it passes through is new memory to fill.
  const std::u16string converted = GbkToUtf16(line);
  const QStringView text(converted);
  if (text.size() > kPiece)
    tail.reserve(tail.size() + text.size() + text.size() / kDisplayLine + 2);
  for (qsizetype from = 0; from < text.size(); from += kDisplayLine) {
    const qsizetype size = std::min(kDisplayLine, text.size() - from);
    if (from > 0) {
      tail += QChar(kContinues);
      end_.blockLines = 1;
      end_.blockChars = 0;
    }
    tail += text.sliced(from, size);
    end_.blockChars += size;
  }
  end_.empty = false;
  end_.afterBreak = line.empty();
  if (line.empty()) tail += BreakBeforeLine();
  if (!flushTimer_->isActive()) flushTimer_->start();
}

QChar LineMemo::BreakBeforeLine() {
  if (end_.blockLines < kBlockLines && end_.blockChars < kBlockChars) {
    ++end_.blockLines;
    return QChar::LineSeparator;
  }
  end_.blockLines = 1;
  end_.blockChars = 0;
  return QLatin1Char('\n');
}

void LineMemo::MeasureShownEnd() {
  const QTextDocument* shown = document();
  const QString last = shown->lastBlock().text();
  end_.empty = shown->isEmpty();
  end_.afterBreak = last.isEmpty() ? shown->blockCount() > 1 : IsLineBreak(last.back());
  end_.blockLines = LinesOf(last);
  end_.blockChars = last.size();
}

void LineMemo::Flush(bool bounded) {
  QElapsedTimer round;
  round.start();
  QTextCursor end(document());
  end.movePosition(QTextCursor::End);
  // One change for the memo's layout per round, not one per piece.
  end.beginEditBlock();
  const int firstChanged = end.blockNumber();
  while (HasPendingLines()) {
    const QString& piece = pending_.front();
    const qsizetype size =
        bounded ? std::min(kPiece, piece.size() - pendingFrom_) : piece.size() - pendingFrom_;
    InsertPiece(end, QStringView(piece).sliced(pendingFrom_, size));
    pendingFrom_ += size;
    if (pendingFrom_ >= piece.size()) {
      pending_.pop_front();
      pendingFrom_ = 0;
    }
    if (bounded && round.elapsed() >= kRoundMs) break;
  }
  // Told now, before the round's change reaches the layout, the scroll bar
  // spans every line.
  CountLines(firstChanged);
  end.endEditBlock();
  if (HasPendingLines()) flushTimer_->start();
}

// The layout counts a block's lines only once it lays the block out, which it
// does for blocks in view; it takes any other block for one line.
void LineMemo::CountLines(int firstBlock) {
  for (QTextBlock block = document()->findBlockByNumber(firstBlock); block.isValid();
       block = block.next()) {
    block.setLineCount(LinesOf(block.text()));
  }
}

void LineMemo::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  // A new width lays the document out afresh, every block counted as one line
  // again: the scroll bar, which appears as the first lines come in, would
  // then span a line per block. Counted again and told, it spans every line.
  if (event->oldSize().width() == event->size().width()) return;
  CountLines(0);
  QAbstractTextDocumentLayout* layout = document()->documentLayout();
  emit layout->documentSizeChanged(layout->documentSize());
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

void LineMemo::mouseDoubleClickEvent(QMouseEvent* event) {
  QPlainTextEdit::mouseDoubleClickEvent(event);
  doubleClicked_.start();
  doubleClickedAt_ = event->position().toPoint();
}

void LineMemo::mousePressEvent(QMouseEvent* event) {
  QPlainTextEdit::mousePressEvent(event);
  // A third click selects its line, as in any editor; the editor itself
  // selects the block, which holds many lines here.
  const QPoint at = event->position().toPoint();
  if (event->button() != Qt::LeftButton || !doubleClicked_.isValid() ||
      doubleClicked_.elapsed() >= QApplication::doubleClickInterval() ||
      (at - doubleClickedAt_).manhattanLength() >= QApplication::startDragDistance()) {
    return;
  }
  doubleClicked_.invalidate();
  QTextCursor line = cursorForPosition(at);
  line.movePosition(QTextCursor::StartOfLine);
  line.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
  setTextCursor(line);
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
  text.replace(QChar::LineSeparator, QLatin1Char('\n'));
  return SplitLines(ToGbk(text));
}

void LineMemo::SetLines(const std::vector<std::string>& lines) {
  pending_.clear();
  pendingFrom_ = 0;
  clear();
  for (const std::string& line : lines) AppendLine(line);
}

}  // namespace sarvex
