#pragma once
// A memo holding a list of lines (GBK), as the harvest list does.
//
// Appended lines reach the memo in order, in pieces, whenever events run, so
// that megabytes of harvest never hold the window up. Appended lines share
// blocks, a few dozen to a block, separated by line separators (U+2028): the
// document's cost is per block, and a harvest brings a hundred thousand lines
// and more. A line longer than a display line is shown over several blocks
// that continue one another; it is still one line of the list. Reading the
// list back gives the lines as they were put in, an empty line included; the
// user's line breaks of either kind are line breaks of the list.

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPoint>
#include <QString>
#include <deque>
#include <string>
#include <vector>

class QTextCursor;
class QTimer;

namespace sarvex {

class LineMemo : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit LineMemo(QWidget* parent = nullptr);

  void AppendLine(const std::string& line);
  // The lines, every pending one included.
  std::vector<std::string> Lines();
  // Replaces the lines; they appear as appended ones do.
  void SetLines(const std::vector<std::string>& lines);
  // Lines appended that have not reached the memo yet.
  bool HasPendingLines() const { return !pending_.empty(); }

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Puts pending text into the memo: all of it, or with `bounded` what goes in
  // within one round.
  void Flush(bool bounded);
  void InsertPiece(QTextCursor& end, QStringView piece);
  // Tells the layout how many lines each block from firstBlock on holds.
  void CountLines(int firstBlock);
  // The break put before a new line: a line separator while the last block
  // has room, else a new block.
  QChar BreakBeforeLine();
  // Where the memo's text ends, when nothing is pending.
  void MeasureShownEnd();

  // The end of the text once the pending text is in.
  struct End {
    bool empty = true;
    bool afterBreak = false;  // the text ends in a line break
    int blockLines = 1;       // lines of its last block
    qsizetype blockChars = 0;
  };

  QTimer* flushTimer_;
  // Text of lines not yet in the memo, to follow its text, in pieces of about
  // the size inserted at a time: one growing string would be copied whole
  // each time it outgrew its room, megabytes at a time while a harvest runs.
  std::deque<QString> pending_;
  qsizetype pendingFrom_ = 0;  // the first piece from this position on
  End end_;
  // The last double click, which a third click makes a line's selection.
  QElapsedTimer doubleClicked_;
  QPoint doubleClickedAt_;
};

}  // namespace sarvex
