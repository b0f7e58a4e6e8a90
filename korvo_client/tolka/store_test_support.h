// korvo_client/tolka/store_test_support.h — what the chat stores' tests share: a database file
// of their own, a look at one docs row as it is stored, a way to make the database refuse the
// writes of one row, and SQL whose rows print as the sqlite3 shell prints them.
//   auto db = store_test::open_db(dir.path());
//   store_test::refuse_writes(db, "channels.bad");
//   EXPECT_EQ(store_test::row(db, "contacts"), R"({"contacts":[],"requests":[]})");
//   EXPECT_EQ(store_test::query(db, "select count(*), max(id) from chat_lines"), "500|501");
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "korvo_db/db.h"

namespace korvo_client::tolka::store_test {

inline korvo_db::Db open_db(const std::filesystem::path& dir) {
  auto db = korvo_db::Db::open(dir / "korvo.db");
  EXPECT_TRUE(db.has_value()) << db.error().message();
  return std::move(*db);
}

// The row's body as stored; none when there is no row.
inline std::optional<std::string> row(korvo_db::Db& db, const std::string& name) {
  auto held = db.conn();
  auto body = korvo_db::get_text(held.connection(), name);
  EXPECT_TRUE(body.has_value()) << body.error().message();
  return body ? *body : std::nullopt;
}

inline void put_row(korvo_db::Db& db, const std::string& name, const std::string& body) {
  auto held = db.conn();
  auto put = korvo_db::put_text(held.connection(), name, body);
  ASSERT_TRUE(put.has_value()) << put.error().message();
}

// From now on every insert or update of row `name` fails with "refused".
inline void refuse_writes(korvo_db::Db& db, const std::string& name) {
  auto held = db.conn();
  for (const char* event : {"INSERT", "UPDATE"}) {
    auto made = held->exec(std::string("CREATE TRIGGER \"refuse_") + event + "_" + name +
                           "\" BEFORE " + event + " ON docs WHEN NEW.name = '" + name +
                           "' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    ASSERT_TRUE(made.has_value()) << made.error().text;
  }
}

// Lifts refuse_writes.
inline void allow_writes(korvo_db::Db& db, const std::string& name) {
  auto held = db.conn();
  for (const char* event : {"INSERT", "UPDATE"}) {
    auto dropped = held->exec(std::string("DROP TRIGGER \"refuse_") + event + "_" + name + "\"");
    ASSERT_TRUE(dropped.has_value()) << dropped.error().text;
  }
}

// Runs one statement; rows are joined by line feeds and their columns by "|", NULL as "".
inline std::string query(korvo_db::Db& db, const std::string& sql) {
  auto held = db.conn();
  auto st = held->prepare(sql);
  EXPECT_TRUE(st.has_value()) << sql << ": " << st.error().text;
  if (!st) return "";
  std::string out;
  for (;;) {
    auto step = st->step();
    EXPECT_TRUE(step.has_value()) << sql << ": " << step.error().text;
    if (!step || !*step) return out;
    if (!out.empty()) out += '\n';
    for (int c = 0; c < st->column_count(); ++c) {
      if (c > 0) out += '|';
      out += st->column_text(c);
    }
  }
}

// Runs SQL statements that give no rows.
inline void exec(korvo_db::Db& db, const std::string& sql) {
  auto held = db.conn();
  auto done = held->exec(sql);
  ASSERT_TRUE(done.has_value()) << sql << ": " << done.error().text;
}

}  // namespace korvo_client::tolka::store_test
