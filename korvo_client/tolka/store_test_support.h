// korvo_client/tolka/store_test_support.h — what the chat stores' tests share: a database file
// of their own, a look at one docs row as it is stored, and a way to make the database refuse
// the writes of one row.
//   auto db = store_test::open_db(dir.path());
//   store_test::refuse_writes(db, "channels.bad");
//   EXPECT_EQ(store_test::row(db, "contacts"), R"({"contacts":[],"requests":[]})");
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

}  // namespace korvo_client::tolka::store_test
