#pragma once
// The frontier's tables on a PostgreSQL server. Many workers may start at once
// on an empty database: the first makes the tables, the others wait for it
// and find them. A database whose tables carry another version is refused.

#include "harvest/frontier/postgres_connection.h"

namespace sarvex {

inline constexpr int kFrontierSchemaVersion = 1;

// Makes the tables when absent; throws CrawlStoreError for another version.
void PrepareFrontierSchema(PostgresConnection& connection);

}  // namespace sarvex
