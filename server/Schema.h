#pragma once
// The server's database schema as an ordered list of migrations. `Migrate` brings a database
// of any earlier version up to date, one transaction per step, and refuses a database written
// by a newer server.

#include "engine/Result.h"
#include "server/Database.h"

namespace ts::server {

// The schema version this server writes.
int SchemaVersion();

// Creates or upgrades the schema; returns the version the database had before.
Result<int> Migrate(Database& db);

}  // namespace ts::server
