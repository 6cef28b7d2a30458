#pragma once
// A memo holding a list of lines (GBK), as the harvest list does.
//
// Appended lines reach the memo in order, in pieces, whenever events run, so
// that megabytes of harvest never hold the window up. A line longer than a
// display line is shown over several blocks that continue one another; it is
// still one line of the list. Reading the list back gives the lines as they
// were put in, an empty line included.

#include <QPlainTextEdit>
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

 private:
  // Puts pending text into the memo: all of it, or with `bounded` what goes in
  // within one round.
  void Flush(bool bounded);
  void InsertPiece(QTextCursor& end, QStringView piece);

  QTimer* flushTimer_;
  // Text of lines not yet in the memo, to follow its text, in pieces of about
  // the size inserted at a time: one growing string would be copied whole
  // each time it outgrew its room, megabytes at a time while a harvest runs.
  std::deque<QString> pending_;
  qsizetype pendingFrom_ = 0;  // the first piece from this position on
};

}  // namespace sarvex
