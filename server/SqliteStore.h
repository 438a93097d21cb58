#pragma once
// The SQLite store: one database file in WAL mode (see server/Database.h).

#include <memory>
#include <string>

#include "engine/Result.h"
#include "server/Database.h"

namespace ts::server {

// Opens (or creates, owner-only) the database file with WAL, foreign keys and a busy timeout.
Result<std::unique_ptr<Database>> OpenSqlite(const std::string& path, Durability durability,
                                             WriterGate* gate);

}  // namespace ts::server
