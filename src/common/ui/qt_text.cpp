/*
 * Converts between GBK bytes and QString by way of UTF-16, the form QString holds.
 */
#include "common/ui/qt_text.h"

#include "common/codepage.h"

namespace sarvex {
namespace {

std::u16string_view Utf16Of(const QString& text) {
  // A view into the QString's own buffer that is valid only while `text` lives unchanged; size()
  // counts UTF-16 units.
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace

QString FromGbk(std::string_view gbk) {
  const std::u16string u = GbkToUtf16(gbk);
  return QString(reinterpret_cast<const QChar*>(u.data()), static_cast<qsizetype>(u.size()));
}

std::string ToGbk(const QString& text) { return Utf16ToGbk(Utf16Of(text)); }

std::string WebToGbk(const QString& text) { return WebTextToGbk(Utf16Of(text)); }

}  // namespace sarvex
