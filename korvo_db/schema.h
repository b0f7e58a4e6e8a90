// korvo_db/schema.h — the schema of korvo.db and its migrations. The version lives in SQLite's
// user_version; this build knows version 1, reached from an empty database by one script.
#pragma once

#include <cstdint>
#include <expected>
#include <string_view>

#include "korvo_db/error.h"
#include "korvo_db/sqlite.h"

namespace korvo_db::schema {

inline constexpr std::int64_t kVersion = 1;

// The tables and indexes of version 1, in creation order.
extern const std::string_view kScript;

// Brings the database to kVersion: a version above it fails with `Newer` and changes nothing; 0
// runs the script and sets the version in one transaction, which is rolled back on any failure.
std::expected<void, Error> migrate(sqlite::Connection& conn);

// The database's user_version.
std::expected<std::int64_t, Error> user_version(sqlite::Connection& conn);

}  // namespace korvo_db::schema
