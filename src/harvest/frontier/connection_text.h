#pragma once
// How a PostgreSQL frontier names its server in messages: the connection URI
// or key=value text as the user gave it, its password replaced by "***", so
// that no message, log or status line ever shows a password.

#include <string>
#include <string_view>

namespace sarvex {

// "postgresql://crawler:***@db.example/crawls" for
// "postgresql://crawler:secret@db.example/crawls"; a "password" parameter
// (URI query or key=value) is hidden the same way.
std::string ConnectionTextWithoutPassword(std::string_view where);

// `message` with every occurrence of the password `where` holds replaced by
// "***", for texts of libpq and of the server.
std::string MessageWithoutPassword(std::string message, std::string_view where);

}  // namespace sarvex
