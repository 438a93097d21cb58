#pragma once
// The PostgreSQL store through libpq (see server/Database.h).

#include <memory>
#include <string>
#include <string_view>

#include "engine/Result.h"
#include "server/Database.h"

namespace ts::server {

// Connects to the database a libpq URI or conninfo names (connect timeout 5 s unless it says).
Result<std::unique_ptr<Database>> OpenPostgres(const std::string& uri, Durability durability);

// The server's SQL in PostgreSQL's form: `?` placeholders become $1, $2, … (never inside string
// literals, quoted names or comments), INSERT OR IGNORE becomes INSERT … ON CONFLICT DO
// NOTHING and IFNULL COALESCE. `parameters` receives the count of placeholders.
std::string PostgresSql(std::string_view sql, int& parameters);

// The migrations' SQLite column types in PostgreSQL's: INTEGER is BIGINT (SQLite's are 64-bit),
// an `id INTEGER PRIMARY KEY` an identity column, and DECIMAL (exact decimal text on SQLite)
// NUMERIC.
std::string PostgresSchema(std::string_view script);

}  // namespace ts::server
