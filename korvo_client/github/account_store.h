// korvo_client/github/account_store.h — the GitHub account's cache in korvo.db: the rows of
// `github_cache` (one answer per cache key, never deleted, replaced by a newer answer), the
// "github_backoff" document (Unix seconds as a plain decimal number) and the one-time import of
// the older flat file "github-cache.json". The `Db` functions take the database's mutex.
//   auto entries = github::load_cache(db);  // expected<map<key, Entry>, korvo_db::Error>
#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <string>
#include <string_view>

#include "korvo_client/github/summaries.h"
#include "korvo_db/db.h"

namespace korvo_client::github {

inline constexpr std::string_view kLegacyCacheFile = "github-cache.json";
inline constexpr std::string_view kLegacyCacheTag = "github_cache";
inline constexpr std::string_view kBackoffDoc = "github_backoff";

// Every row; a `fetched_at` stored negative is taken as its absolute value. One unreadable row
// fails the whole load.
std::expected<std::map<std::string, Entry>, korvo_db::Error> load_cache(korvo_db::Db& db);
// The stored back-off deadline; 0 without the document; an error when its body is not an
// unsigned 64-bit JSON number.
std::expected<std::uint64_t, korvo_db::Error> load_backoff(korvo_db::Db& db);

// The older file's entries (in ascending key order) and back-off (also 0) in one transaction
// with the import record of `tag`; false when the tag was already recorded.
std::expected<bool, korvo_db::Error> import_legacy_cache(
    korvo_db::Db& db, std::string_view tag, const std::map<std::string, Entry>& entries,
    std::uint64_t backoff_until);

std::expected<void, korvo_db::Error> put_entry(korvo_db::Db& db, std::string_view key,
                                               const Entry& entry);
// On a connection the caller holds (inside a transaction, too).
std::expected<void, korvo_db::Error> write_backoff(korvo_db::sqlite::Connection& conn,
                                                   std::uint64_t deadline);
std::expected<void, korvo_db::Error> store_backoff(korvo_db::Db& db, std::uint64_t deadline);

}  // namespace korvo_client::github
