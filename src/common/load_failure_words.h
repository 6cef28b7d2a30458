#pragma once
// Chinese words (UTF-8) for why a page could not be loaded, said before the
// browser's own code: "找不到服务器 (net::ERR_NAME_NOT_RESOLVED)".

#include <string_view>

namespace sarvex {

// For an HTTP error status (400 and up): the common ones by name, the others
// as the server's or the request's fault.
std::string_view HttpStatusWords(int status);

// For the browser engine's network error numbers (net::ERR_..., negative): the
// name not found, refused, timed out, the certificate errors and a few more;
// "网络错误" for the others.
std::string_view NetErrorWords(int code);

}  // namespace sarvex
