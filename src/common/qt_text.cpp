/*
 * Converts GBK bytes to and from QString through UTF-16, reinterpreting QString's 16-bit units as
 * char16_t rather than converting each character.
 */
#include "common/qt_text.h"

#include "common/codepage.h"

namespace sarvex {

QString FromGbk(std::string_view gbk) {
  const std::u16string u = GbkToUtf16(gbk);
  return QString(reinterpret_cast<const QChar*>(u.data()), static_cast<qsizetype>(u.size()));
}

std::string ToGbk(const QString& text) {
  return Utf16ToGbk(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                        static_cast<std::size_t>(text.size())));
}

}  // namespace sarvex
