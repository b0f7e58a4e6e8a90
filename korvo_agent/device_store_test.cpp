// Tests of devices.json: the lenient reading of hand-written files, the refusals, the written
// form, and that a change is kept only once the file holds it.
#include "korvo_agent/device_store.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "testing/temp_dir.h"

namespace korvo_agent::enroll {
namespace {

namespace fs = std::filesystem;
using korvo_testing::file_mode;
using korvo_testing::read_file;
using korvo_testing::TempDir;
using korvo_testing::write_file;

std::string store_text(const Error& e) {
  const auto* store = e.get_if<error::DeviceStore>();
  return store ? store->text : "not DeviceStore: " + e.message();
}

// The names in `folder`, to see that no temporary file was left.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(DeviceStoreLoad, ReadsEachFieldLeniently) {
  const struct {
    std::string_view entry;
    Device device;
  } kCases[] = {
      {R"({"endpoint_id":"a","label":"phone","enrolled_at":1700000000,"level":"view"})",
       {"a", "phone", 1700000000, Level::View}},
      {R"({"endpoint_id":"a","level":"operate","enrolled_at":18446744073709551615})",
       {"a", "", 18446744073709551615u, Level::Operate}},
      {R"({"endpoint_id":"a","level":"control"})", {"a", "", 0, Level::Control}},
      {R"({"endpoint_id":"a","level":"Control"})", {"a", "", 0, Level::Control}},
      {R"({"endpoint_id":"a","level":"admin"})", {"a", "", 0, Level::Control}},
      {R"({"endpoint_id":"a","level":2})", {"a", "", 0, Level::Control}},
      {R"({"endpoint_id":"a"})", {"a", "", 0, Level::Control}},
      {R"({"endpoint_id":"a","enrolled_at":-5})", {"a", "", 0, Level::Control}},
      {R"({"endpoint_id":"a","enrolled_at":1.5})", {"a", "", 0, Level::Control}},
      {R"({"endpoint_id":"a","enrolled_at":"12"})", {"a", "", 0, Level::Control}},
      {R"({"endpoint_id":"a","label":7})", {"a", "", 0, Level::Control}},
  };
  TempDir dir;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.entry);
    write_file(dir.path() / "devices.json", fmt::format(R"({{"devices":[{}]}})", c.entry));
    auto store = DeviceStore::load(dir.path() / "devices.json");
    ASSERT_TRUE(store) << store.error().message();
    ASSERT_EQ(store->devices().size(), 1u);
    EXPECT_EQ(store->devices()[0], c.device);
  }
}

TEST(DeviceStoreLoad, RefusesTheWrongShape) {
  const struct {
    std::string_view file;
    std::string_view text;
  } kCases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"{\"devices\":[\n{]}", "key must be a string at line 2 column 2"},
      {R"([{"endpoint_id":"a"}])", "the store has no `devices` array"},
      {R"({"devices":{}})", "the store has no `devices` array"},
      {R"({})", "the store has no `devices` array"},
      {R"({"devices":["a"]})", "a device entry is missing `endpoint_id`"},
      {R"({"devices":[{"endpoint_id":"a"},{"endpoint_id":7}]})",
       "a device entry is missing `endpoint_id`"},
      {R"({"devices":[{"label":"phone"}]})", "a device entry is missing `endpoint_id`"},
  };
  TempDir dir;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.file);
    write_file(dir.path() / "devices.json", c.file);
    auto store = DeviceStore::load(dir.path() / "devices.json");
    ASSERT_FALSE(store);
    EXPECT_EQ(store.error().message(), fmt::format("device store error: {}", c.text));
    EXPECT_EQ(store_text(store.error()), c.text);
  }
}

TEST(DeviceStoreLoad, AMissingFileIsAnEmptyStoreAndAFolderAnIoError) {
  TempDir dir;
  auto store = DeviceStore::load(dir.path() / "devices.json");
  ASSERT_TRUE(store) << store.error().message();
  EXPECT_TRUE(store->devices().empty());
  EXPECT_FALSE(fs::exists(dir.path() / "devices.json"));

  fs::create_directories(dir.path() / "folder.json");
  auto folder = DeviceStore::load(dir.path() / "folder.json");
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().message(), "io error: Is a directory (os error 21)");
}

TEST(DeviceStore, WritesCompactOwnerOnlyWithTheFourKeysInOrder) {
  TempDir dir;
  const fs::path path = dir.path() / "agent" / "devices.json";  // the folder is made too
  write_file(path, R"({"devices":[{"extra":1,"level":"view","endpoint_id":"a"}],"more":true})");
  auto store = DeviceStore::load(path);
  ASSERT_TRUE(store);
  auto added = store->enroll("b", "tab \"2\"", Level::Operate, 1700000000);
  ASSERT_TRUE(added) << added.error().message();
  EXPECT_TRUE(*added);
  EXPECT_EQ(read_file(path),
            R"({"devices":[{"endpoint_id":"a","label":"","enrolled_at":0,"level":"view"},)"
            R"({"endpoint_id":"b","label":"tab \"2\"","enrolled_at":1700000000,)"
            R"("level":"operate"}]})");
  EXPECT_EQ(file_mode(path), 0600);
  EXPECT_EQ(names_in(path.parent_path()), std::vector<std::string>{"devices.json"});
  // What was written reads back as it was.
  auto again = DeviceStore::load(path);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->devices(), store->devices());
}

TEST(DeviceStore, ChangesThatChangeNothingWriteNothing) {
  TempDir dir;
  const fs::path path = dir.path() / "devices.json";
  // The extra member shows whether the file was written again: a save drops it.
  const std::string file =
      R"({"devices":[{"endpoint_id":"a","label":"phone","level":"view","extra":1}]})";
  write_file(path, file);
  auto store = DeviceStore::load(path);
  ASSERT_TRUE(store);

  EXPECT_EQ(store->enroll("a", "other", Level::Operate, 5), false);
  EXPECT_EQ(store->set_level("a", Level::View), false);
  EXPECT_EQ(store->set_level("b", Level::View), false);
  EXPECT_EQ(store->revoke("b"), false);
  store->allow("a", 9);
  store->allow("c", 9);  // in memory only
  EXPECT_EQ(read_file(path), file);
  const std::vector<Device> expected = {{"a", "phone", 0, Level::View},
                                        {"c", "", 9, Level::Control}};
  EXPECT_EQ(store->devices(), expected);
}

TEST(DeviceStore, TwoRecordsOfOneIdFirstWinsBothChangeBothGo) {
  TempDir dir;
  const fs::path path = dir.path() / "devices.json";
  write_file(path, R"({"devices":[{"endpoint_id":"a","level":"view","label":"first"},)"
                   R"({"endpoint_id":"b"},{"endpoint_id":"a","level":"operate"}]})");
  auto store = DeviceStore::load(path);
  ASSERT_TRUE(store);
  ASSERT_NE(store->find("a"), nullptr);
  EXPECT_EQ(store->find("a")->label, "first");
  EXPECT_EQ(store->find("a")->level, Level::View);

  EXPECT_EQ(store->set_level("a", Level::Control), true);
  EXPECT_EQ(store->devices()[0].level, Level::Control);
  EXPECT_EQ(store->devices()[2].level, Level::Control);

  EXPECT_EQ(store->revoke("a"), true);
  EXPECT_EQ(store->devices(), (std::vector<Device>{{"b", "", 0, Level::Control}}));
  EXPECT_EQ(read_file(path),
            R"({"devices":[{"endpoint_id":"b","label":"","enrolled_at":0,"level":"control"}]})");
}

TEST(DeviceStore, AFailedSaveKeepsTheListAndLeavesNoTemporaryFile) {
  TempDir dir;
  const fs::path path = dir.path() / "devices.json";
  auto store = DeviceStore::load(path);
  ASSERT_TRUE(store);
  ASSERT_EQ(store->enroll("a", "", Level::View, 1), true);
  // The rename fails: a non-empty folder stands where the file goes.
  fs::remove(path);
  write_file(path / "keep", "x");
  for (auto change : {+[](DeviceStore& s) { return s.enroll("b", "", Level::View, 2); },
                      +[](DeviceStore& s) { return s.set_level("a", Level::Operate); },
                      +[](DeviceStore& s) { return s.revoke("a"); }}) {
    auto changed = change(*store);
    ASSERT_FALSE(changed);
    EXPECT_EQ(changed.error().message(), "io error: Is a directory (os error 21)");
    EXPECT_EQ(store->devices(), (std::vector<Device>{{"a", "", 1, Level::View}}));
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"devices.json"});
  }
}

}  // namespace
}  // namespace korvo_agent::enroll
