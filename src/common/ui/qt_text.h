#pragma once
// GBK <-> QString at the window's edge: models hold GBK bytes, views show QString.

#include <QString>
#include <string>
#include <string_view>

namespace sarvex {

QString FromGbk(std::string_view gbk);
std::string ToGbk(const QString& text);
// Text read from a web page: Unicode spaces GBK lacks become ASCII spaces.
std::string WebToGbk(const QString& text);

}  // namespace sarvex
