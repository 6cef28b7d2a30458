/*
 * Builds named buttons and labels from UTF-8 captions, and moves memo text between GBK lines and
 * QString.
 */
#include "common/ui/widget_building.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "common/line_file.h"
#include "common/ui/qt_text.h"

namespace sarvex {

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(name);
  return button;
}

QLabel* MakeLabel(QWidget* parent, const char* caption) {
  return new QLabel(QString::fromUtf8(caption), parent);
}

std::vector<std::string> MemoLines(const QPlainTextEdit* memo) {
  return SplitLines(ToGbk(memo->toPlainText()));
}

QString MemoText(const std::vector<std::string>& lines) {
  std::string text;
  // Each line, the last included, ends with a break, so {"a","b"} becomes "a\nb\n"; an empty list
  // gives empty text.
  for (const std::string& line : lines) text += line + "\n";
  return FromGbk(text);
}

}  // namespace sarvex
