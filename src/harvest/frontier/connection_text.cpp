#include "harvest/frontier/connection_text.h"

#include <libpq-fe.h>

#include <cctype>
#include <memory>

#include "common/codepage.h"

namespace sarvex {
namespace {

constexpr std::string_view kHidden = "***";

bool IsUri(std::string_view where) {
  const std::string lower = LowerAscii(where.substr(0, 13));
  return lower.starts_with("postgresql://") || lower.starts_with("postgres://");
}

// The URI's "user:password@" part as libpq reads it: before the first "@"
// that comes before any "/".
std::string HideUriUserPassword(std::string_view uri) {
  const std::size_t start = uri.find("://") + 3;
  const std::size_t end = uri.find_first_of("@/", start);
  if (end == std::string_view::npos || uri[end] != '@') return std::string(uri);
  const std::size_t colon = uri.find(':', start);
  if (colon == std::string_view::npos || colon > end) return std::string(uri);
  return std::string(uri.substr(0, colon + 1)) + std::string(kHidden) +
         std::string(uri.substr(end));
}

// The URI's "password=" query parameters.
std::string HideUriQueryPassword(std::string uri) {
  std::size_t at = uri.find('?');
  while (at != std::string::npos) {
    const std::size_t key = at + 1;
    const std::size_t next = uri.find_first_of("&#", key);
    const std::size_t end = next == std::string::npos ? uri.size() : next;
    if (std::string_view(uri).substr(key, end - key).starts_with("password=")) {
      const std::size_t value = key + 9;
      uri.replace(value, end - value, kHidden);
    }
    at = uri.find('&', key);
  }
  return uri;
}

// key=value text: values are words or '...' with backslash escapes.
std::string HideKeyValuePassword(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  const auto skipSpace = [&] {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) out += text[i++];
  };
  while (i < text.size()) {
    skipSpace();
    const std::size_t keyStart = i;
    while (i < text.size() && text[i] != '=' && !std::isspace(static_cast<unsigned char>(text[i]))) {
      ++i;
    }
    const std::string_view key = text.substr(keyStart, i - keyStart);
    out += key;
    skipSpace();
    if (i >= text.size() || text[i] != '=') continue;
    out += text[i++];
    skipSpace();
    const std::size_t valueStart = i;
    if (i < text.size() && text[i] == '\'') {
      for (++i; i < text.size() && text[i] != '\''; ++i) {
        if (text[i] == '\\') ++i;
      }
      i = std::min(i + 1, text.size());
    } else {
      while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    }
    out += key == "password" ? kHidden : text.substr(valueStart, i - valueStart);
  }
  return out;
}

}  // namespace

std::string ConnectionTextWithoutPassword(std::string_view where) {
  if (IsUri(where)) return HideUriQueryPassword(HideUriUserPassword(where));
  return HideKeyValuePassword(where);
}

std::string MessageWithoutPassword(std::string message, std::string_view where) {
  const std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(
      PQconninfoParse(std::string(where).c_str(), nullptr), &PQconninfoFree);
  if (!options) return message;
  for (const PQconninfoOption* option = options.get(); option->keyword; ++option) {
    if (std::string_view(option->keyword) != "password" || !option->val || !*option->val) continue;
    const std::string password = option->val;
    for (std::size_t at = message.find(password); at != std::string::npos;
         at = message.find(password, at + kHidden.size())) {
      message.replace(at, password.size(), kHidden);
    }
  }
  return message;
}

}  // namespace sarvex
