// Tests of the process's chat stores: all four open on one database of the configuration
// directory, each importing its legacy file from the "tolka" folder, and they are opened once.
// The only test of this program that may call tolka_stores.
#include "korvo_client/tolka/stores.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "korvo_client/tolka/channels.h"
#include "korvo_client/tolka/chat.h"
#include "korvo_client/tolka/contacts.h"
#include "korvo_client/tolka/offline.h"
#include "korvo_client/tolka/store_test_support.h"
#include "testing/temp_dir.h"

namespace korvo_client::tolka {
namespace {

namespace fs = std::filesystem;
using korvo_testing::TempDir;
using korvo_testing::write_file;

TEST(TolkaStores, OpenOnceOnTheConfigurationDirectoryAndImportEveryLegacyFile) {
  TempDir home;
  const fs::path legacy = home.path() / "tolka";
  write_file(legacy / "contacts.json",
             R"({"contacts":[{"id":"aa","name":"Ann","added":5}],"requests":[]})");
  write_file(legacy / "channels.json",
             R"({"channels":[{"id":"c1","name":"ops","owner":"o","members":[]}]})");
  write_file(legacy / "offline.json", R"({"daemons":{"d":{"label":"Lab"}}})");
  write_file(legacy / "chats.jsonl",
             R"({"thread":"aa","op":"line","line":{"id":1,"mine":false,"text":"hi","at":5}})");

  const Stores& stores = tolka_stores(home.path());
  ASSERT_TRUE(stores.contacts && stores.chats && stores.channels && stores.offline);
  EXPECT_TRUE(stores.contacts->contact("aa"));
  EXPECT_EQ(stores.chats->lines("aa").size(), 1u);
  EXPECT_TRUE(stores.channels->get("c1"));
  EXPECT_EQ(stores.offline->document().daemons.at("d").label, "Lab");
  for (const char* file : {"contacts.json", "channels.json", "offline.json", "chats.jsonl"}) {
    EXPECT_FALSE(fs::exists(legacy / file)) << file;
    EXPECT_TRUE(fs::exists(legacy / (std::string(file) + ".migrated"))) << file;
  }
  // One database, in the configuration directory itself.
  auto db = korvo_db::Db::at(home.path());
  EXPECT_TRUE(db.on_disk());
  EXPECT_EQ(store_test::query(db, "select name from docs order by name"),
            "channels\ncontacts\noffline");
  EXPECT_EQ(store_test::query(db, "select tag from imports"), "chats");

  // Later callers get the same stores, whatever directory they name.
  TempDir other;
  const Stores& again = tolka_stores(other.path());
  EXPECT_EQ(&again, &stores);
  EXPECT_EQ(again.chats, stores.chats);
  EXPECT_FALSE(fs::exists(other.path() / "korvo.db"));
}

}  // namespace
}  // namespace korvo_client::tolka
