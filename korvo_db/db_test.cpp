// Tests of opening the database (its file, mode and schema version, one handle per directory, a
// newer schema refused) and of its documents. Imports and error texts are in db_import_test.cpp.
#include "korvo_db/db.h"

#include <spdlog/spdlog.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "korvo_client/json.h"
#include "korvo_db/schema.h"
#include "testing/captured_log.h"
#include "testing/temp_dir.h"

namespace korvo_db {
namespace {

using korvo_testing::read_file;

namespace fs = std::filesystem;
using korvo_client::Json;
using korvo_testing::TempDir;

// A plain connection to a database file, beside the one under test.
sqlite::Connection raw(const fs::path& file) {
  // Creates the file when it is absent, but runs no migration, so tests can lay down any schema
  // and user_version before Db opens it.
  auto conn = sqlite::Connection::open(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  EXPECT_TRUE(conn.has_value());
  return std::move(*conn);
}

// Gives the first column of the first row as text, so numbers are compared as strings, such as "1"
// for a user_version of 1.
std::string text_of(sqlite::Connection& conn, const std::string& sql) {
  auto st = conn.prepare(sql);
  EXPECT_TRUE(st.has_value()) << sql;
  auto row = st->step();
  EXPECT_TRUE(row && *row) << sql;
  // Copied out because the view from column_text points into the statement, which is finalised on
  // return.
  return std::string(st->column_text(0));
}

std::vector<std::string> schema_objects(sqlite::Connection& conn) {
  auto st = conn.prepare("SELECT type || ' ' || name FROM sqlite_master ORDER BY type, name");
  std::vector<std::string> out;
  while (auto row = st->step()) {
    if (!*row) break;
    std::string name(st->column_text(0));
    // SQLite names the indexes it makes for key constraints sqlite_autoindex..., and they are left
    // out so that only objects named in a script are compared.
    if (name.find("sqlite_autoindex") == std::string::npos) out.push_back(name);
  }
  return out;
}

using korvo_testing::CapturedLog;

TEST(DbAt, FreshDirectoryGetsAnOwnerOnlyWalDatabaseAtVersionOne) {
  TempDir tmp;
  fs::path dir = tmp.path() / "home";
  Db db = Db::at(dir);
  EXPECT_TRUE(db.on_disk());
  EXPECT_FALSE(db.fallback_reason().has_value());
  EXPECT_EQ(korvo_testing::file_mode(dir), 0700);
  EXPECT_EQ(korvo_testing::file_mode(dir / "korvo.db"), 0600);

  // A separate connection reads what the file itself stores; WAL mode is recorded there, so it
  // shows without being set again.
  auto conn = raw(dir / "korvo.db");
  EXPECT_EQ(text_of(conn, "PRAGMA user_version"), "1");
  EXPECT_EQ(text_of(conn, "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(schema_objects(conn),
            (std::vector<std::string>{"index chat_requests_by_request", "index md_notes_by_file",
                                      "table chat_cursors", "table chat_lines",
                                      "table chat_requests", "table chat_threads", "table docs",
                                      "table github_cache", "table imports", "table md_notes"}));
}

// The connection a handle shares with its copies.
const sqlite::Connection* connection_of(Db& db) { return &db.conn().connection(); }

TEST(DbAt, OneHandlePerDirectoryWhateverTheSpelling) {
  TempDir tmp;
  fs::path dir = tmp.path() / "home";
  Db a = Db::at(dir);
  // A trailing slash and a "." component are two other spellings of dir, and both have to lead to
  // the connection a holds.
  Db b = Db::at(dir.string() + "/");
  Db c = Db::at(tmp.path() / "." / "home");
  EXPECT_EQ(connection_of(a), connection_of(b));
  EXPECT_EQ(connection_of(a), connection_of(c));
  Db other = Db::at(tmp.path() / "elsewhere");
  EXPECT_NE(connection_of(a), connection_of(other));
}

TEST(DbAt, NewerSchemaIsRefusedLoggedAndLeftUntouchedWhileMemoryStandsIn) {
  TempDir tmp;
  fs::path dir = tmp.path() / "home";
  // SQLite creates a missing file but not its directory, so raw() needs this first.
  fs::create_directory(dir);
  {
    auto conn = raw(dir / "korvo.db");
    ASSERT_TRUE(conn.exec("CREATE TABLE keep (x); PRAGMA user_version = 2").has_value());
  }
  // Read after the connection above has closed, so the bytes are the finished file that the last
  // check compares against.
  const std::string before = read_file(dir / "korvo.db");

  auto opened = Db::open(dir / "korvo.db");
  ASSERT_FALSE(opened.has_value());
  const auto* newer = opened.error().get_if<error::Newer>();
  ASSERT_NE(newer, nullptr);
  EXPECT_EQ(newer->found, 2);
  EXPECT_EQ(newer->known, 1);
  EXPECT_EQ(opened.error().message(),
            "korvo.db is from a newer korvo (schema 2, this one knows 1)");

  CapturedLog log;
  Db db = Db::at(dir);
  EXPECT_FALSE(db.on_disk());
  const std::string reason = "could not open " + (dir / "korvo.db").string() +
                             ": korvo.db is from a newer korvo (schema 2, this one knows 1)";
  EXPECT_EQ(db.fallback_reason(), reason);
  EXPECT_EQ(log.text(), "warning korvo_db: " + reason + "\n");

  // The stand-in serves, and a second call gets it again without touching the file.
  ASSERT_TRUE(db.put("n", Json(7)).has_value());
  Db again = Db::at(dir);
  EXPECT_FALSE(again.on_disk());
  // The 7 was stored through db, so finding it here shows both handles share one in-memory
  // database.
  EXPECT_EQ(again.get<Json>("n").value(), Json(7));
  // Still a single line: the second call falls back without warning again.
  EXPECT_EQ(log.text(), "warning korvo_db: " + reason + "\n");
  EXPECT_TRUE(read_file(dir / "korvo.db") == before) << "the newer database was changed";
}

TEST(DbOpen, TightensAnExistingFileAndKeepsItsContent) {
  TempDir tmp;
  fs::path file = tmp.path() / "korvo.db";
  {
    auto conn = raw(file);
    // The file stays at user_version 0, so opening it runs the script, which adds its tables
    // beside keep.
    ASSERT_TRUE(conn.exec("CREATE TABLE keep (x); INSERT INTO keep VALUES (42)").has_value());
  }
  ::chmod(file.c_str(), 0644);
  auto db = Db::open(file);
  ASSERT_TRUE(db.has_value()) << db.error().message();
  EXPECT_EQ(korvo_testing::file_mode(file), 0600);
  auto held = db->conn();
  EXPECT_EQ(text_of(held.connection(), "SELECT x FROM keep"), "42");
}

TEST(DbOpen, AtVersionOneRunsNoScriptAndAFailedScriptLeavesVersionZero) {
  TempDir tmp;
  {
    auto conn = raw(tmp.path() / "v1.db");
    // Version 1 without the script's tables: had the script run, docs and the others would be
    // listed next to mine.
    ASSERT_TRUE(conn.exec("CREATE TABLE mine (x); PRAGMA user_version = 1").has_value());
  }
  ASSERT_TRUE(Db::open(tmp.path() / "v1.db").has_value());
  {
    auto conn = raw(tmp.path() / "v1.db");
    EXPECT_EQ(schema_objects(conn), std::vector<std::string>{"table mine"});
  }

  {
    auto conn = raw(tmp.path() / "v0.db");
    // This docs collides with the script's first CREATE TABLE, so the migration fails with an
    // SQLite error.
    ASSERT_TRUE(conn.exec("CREATE TABLE docs (x)").has_value());
  }
  auto failed = Db::open(tmp.path() / "v0.db");
  ASSERT_FALSE(failed.has_value());
  EXPECT_TRUE(failed.error().is<error::Sqlite>()) << failed.error().message();
  // rfind with position 0 matches at the start only, so this checks the prefix without fixing
  // SQLite's own wording.
  EXPECT_EQ(failed.error().message().rfind("database: ", 0), 0u);
  auto conn = raw(tmp.path() / "v0.db");
  EXPECT_EQ(text_of(conn, "PRAGMA user_version"), "0");
  EXPECT_EQ(schema_objects(conn), std::vector<std::string>{"table docs"});
}

TEST(Documents, ReadWriteAndReplaceWhole) {
  Db db = Db::in_memory();
  EXPECT_FALSE(db.on_disk());
  EXPECT_EQ(db.get<Json>("missing").value(), std::nullopt);

  ASSERT_TRUE(db.put("doc", Json::object({{"b", 1}, {"a", "x y"}})).has_value());
  {
    auto held = db.conn();
    EXPECT_EQ(text_of(held.connection(), "SELECT body FROM docs WHERE name = 'doc'"),
              R"({"b":1,"a":"x y"})");
    // Zero marks the row, so the last check can tell that replacing the document also wrote a new
    // updated value.
    ASSERT_TRUE(held->exec("UPDATE docs SET updated = 0").has_value());
  }
  ASSERT_TRUE(db.put("doc", Json(2)).has_value());
  auto held = db.conn();
  // Row count and body in one string: "1 2" means one row whose body is 2, so the put replaced and
  // did not add.
  EXPECT_EQ(text_of(held.connection(), "SELECT COUNT(*) || ' ' || body FROM docs"), "1 2");
  EXPECT_NE(text_of(held.connection(), "SELECT updated FROM docs"), "0");
}

TEST(Documents, BodyThatIsNotJsonIsAJsonError) {
  Db db = Db::in_memory();
  // put_text stores the string as it stands, so the bad JSON gets in and the failure shows up on
  // reading.
  ASSERT_TRUE(put_text(db.conn().connection(), "bad", "{not json").has_value());
  auto got = db.get<Json>("bad");
  ASSERT_FALSE(got.has_value());
  EXPECT_TRUE(got.error().is<error::Json>());
  EXPECT_EQ(got.error().message().rfind("stored document: ", 0), 0u);
}

}  // namespace
}  // namespace korvo_db
