#pragma once
// Small helpers the windows build their widgets with.

#include <QString>
#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace sarvex {

// A push button named `name` with a UTF-8 caption.
QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption);

// A label with a UTF-8 caption.
QLabel* MakeLabel(QWidget* parent, const char* caption);

// A memo's lines as GBK: every line of its text, a final line break starting none.
std::vector<std::string> MemoLines(const QPlainTextEdit* memo);

// The text a memo shows for these GBK lines: a line break after each.
QString MemoText(const std::vector<std::string>& lines);

}  // namespace sarvex
