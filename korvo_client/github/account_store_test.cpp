// Tests of the GitHub account's stored cache: the one-time import of the older file, loading the
// table and the back-off document, and writes that fail.
#include "korvo_client/github/account_store.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "korvo_client/github/account.h"
#include "korvo_client/github/account_test_support.h"
#include "korvo_client/json.h"
#include "testing/captured_log.h"

namespace korvo_client::github {
namespace {

namespace fs = std::filesystem;
using korvo_testing::write_file;
using testing::AccountFixture;
using testing::kStart;

// Checks the stored cache through accounts built over the fixture's folder, looking at what
// memory, the database and the log hold afterwards. An account reads the stored data when it is
// constructed, so files and rows meant for it must be in place before `fx.account()`. The tests
// open the same folder through `Db::at` to prepare or inspect the data behind the account. Each
// `CapturedLog` is created before the calls whose log lines, or silence, are checked.
constexpr std::string_view kPulls =
    R"([{"repo":"o/r","number":4,"title":"t","author":"a","draft":false,"branch":"b",)"
    R"("updated_at":"2026-01-01T00:00:00Z","comments":0,"url":"u"}])";

// A read error and a missing document both become nullopt, so a comparison with an expected text
// fails in either case.
std::optional<std::string> doc(korvo_db::Db& db, std::string_view name) {
  auto held = db.conn();
  return korvo_db::get_text(held.connection(), name).value_or(std::nullopt);
}

std::string legacy_file(std::uint64_t backoff) {
  // Each body is JSON text inside a JSON string, so the login is quoted twice. The times 5 and 6
  // differ, which would expose entries that were mixed up.
  const Json store = {{"entries",
                       {{"o/r|pulls", {{"fetched_at", 5}, {"etag", "\"e\""}, {"body", kPulls}}},
                        {"user", {{"fetched_at", 6}, {"etag", ""}, {"body", "\"octo\""}}}}},
                      {"backoff_until", backoff}};
  return store.dump();
}

TEST(AccountStore, ImportsTheOlderFileOnceThenSetsItAside) {
  for (std::uint64_t backoff : {0ull, 1'900'000'000ull}) {
    SCOPED_TRACE(backoff);
    AccountFixture fx;
    const fs::path file = fx.config.path() / "github-cache.json";
    write_file(file, legacy_file(backoff));
    korvo_testing::CapturedLog log;
    auto account = fx.account();
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(fs::exists(fx.config.path() / "github-cache.json.migrated"));
    auto db = korvo_db::Db::at(fx.config.path());
    EXPECT_TRUE(db.imported("github_cache"));
    // Reads the document itself, because `load_backoff` gives 0 both for a stored 0 and for no
    // document.
    EXPECT_EQ(doc(db, "github_backoff"), std::to_string(backoff));
    const auto rows = load_cache(db);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 2u);
    EXPECT_EQ(rows->at("o/r|pulls"), (Entry{5, "\"e\"", std::string(kPulls)}));
    EXPECT_EQ(account->saved_login(), "octo");
    ASSERT_TRUE(account->saved_items("o/r|pulls"));
    EXPECT_EQ(account->saved_items("o/r|pulls")->fetched_at, 5u);
    EXPECT_EQ(log.text(), "");

    // A file that turns up again after the import stays where it is.
    write_file(file, legacy_file(7));
    fx.account();
    EXPECT_TRUE(fs::exists(file));
    // The rewritten file carries 7, so a second import would show up here.
    EXPECT_EQ(doc(db, "github_backoff"), std::to_string(backoff));
  }
}

TEST(AccountStore, UnreadableOlderFileStaysUnrecordedAndUnlogged) {
  // The first text is not JSON; the second is, but its time has the wrong type. Both stop at
  // `read_stored`, before the import could record the tag or log a warning.
  for (std::string text : {"{not json", R"({"entries":{"k":{"fetched_at":"x"}}})"}) {
    SCOPED_TRACE(text);
    AccountFixture fx;
    const fs::path file = fx.config.path() / "github-cache.json";
    write_file(file, text);
    korvo_testing::CapturedLog log;
    auto account = fx.account();
    EXPECT_TRUE(fs::exists(file));
    EXPECT_FALSE(korvo_db::Db::at(fx.config.path()).imported("github_cache"));
    EXPECT_EQ(log.text(), "");
  }
}

TEST(AccountStore, LoadTakesNegativeTimesAsTheirSizeAndRefusesABadBackoff) {
  AccountFixture fx;
  auto db = korvo_db::Db::at(fx.config.path());
  {
    auto held = db.conn();
    // Written as plain SQL because `put_entry` takes an unsigned time and caps it, so it cannot
    // store a negative one.
    ASSERT_TRUE(held->exec("INSERT INTO github_cache VALUES ('o/r|pulls', -42, '', '" +
                           std::string(kPulls) + "')"));
  }
  ASSERT_TRUE(store_backoff(db, kStart + 30));
  {
    auto account = fx.account();
    ASSERT_TRUE(account->saved_items("o/r|pulls"));
    EXPECT_EQ(account->saved_items("o/r|pulls")->fetched_at, 42u);
    // The deadline is 1700000030 and the test's clock stands at 1700000000, which leaves 30
    // seconds.
    EXPECT_EQ(account->repo_runs("o/r", false).error(),
              "GitHub's rate limit is reached; trying again in 30 s.");
  }

  {
    auto held = db.conn();
    // This is valid JSON, so parsing succeeds and the check for an unsigned number is what refuses
    // it.
    ASSERT_TRUE(korvo_db::put_text(held.connection(), "github_backoff", "\"soon\""));
  }
  korvo_testing::CapturedLog log;
  auto account = fx.account();
  EXPECT_EQ(log.count("could not read the GitHub cache: "), 1u) << log.text();
  // The row is still in the table, but the bad back-off keeps it out of memory.
  EXPECT_FALSE(account->saved_items("o/r|pulls"));
}

TEST(AccountStore, ReadOnlyDatabaseStillUpdatesMemory) {
  AccountFixture fx;
  auto account = fx.account();
  auto db = korvo_db::Db::at(fx.config.path());
  // SQLite keeps this setting per connection, so the test relies on `Db::at` reaching the
  // connection the account writes through.
  ASSERT_TRUE(db.conn()->exec("PRAGMA query_only = ON"));
  korvo_testing::CapturedLog log;
  account->store_entry("o/r|pulls", {9, "", std::string(kPulls)});
  account->set_backoff(kStart + 60);
  // One warning for the entry and one for the back-off.
  EXPECT_EQ(log.count("could not save the GitHub cache: "), 2u) << log.text();
  ASSERT_TRUE(account->saved_items("o/r|pulls"));
  EXPECT_EQ(account->saved_items("o/r|pulls")->fetched_at, 9u);
  // A new account has only the table to load from, which shows that the row was never written.
  EXPECT_EQ(fx.account()->saved_items("o/r|pulls"), std::nullopt);
  ASSERT_TRUE(db.conn()->exec("PRAGMA query_only = OFF"));
}

}  // namespace
}  // namespace korvo_client::github
