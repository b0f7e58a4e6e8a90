// Tests of push.json and the registrations: the token check, the written form, the lenient
// reading, saves that fail, and the wait for a first registration.
#include "korvo_agent/push/store.h"

#include <gtest/gtest.h>

#include <future>
#include <string>

#include "korvo_agent/auth_state.h"
#include "korvo_agent/watch/watch_test_support.h"
#include "korvo_client/json.h"
#include "testing/temp_dir.h"

namespace korvo_agent::push {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using korvo_client::Json;
using korvo_testing::file_mode;
using korvo_testing::read_file;
using korvo_testing::TempDir;
using korvo_testing::write_file;
using watch::testing_support::StderrFile;

const std::string kToken(64, 'a');

TEST(PushStoreRegister, TakesOnlyLowerCaseHexTokensOf64To200Characters) {
  const struct {
    std::string token;
    bool ok;
  } kCases[] = {
      {std::string(63, 'a'), false},
      {std::string(64, 'a'), true},
      {std::string(200, 'f'), true},
      {std::string(201, 'f'), false},
      {std::string(63, 'a') + "A", false},
      {std::string(63, '0') + "9", true},
      {std::string(63, 'a') + "g", false},
      {std::string(63, 'a') + " ", false},
      {"", false},
  };
  TempDir dir;
  auto store = PushStore::load(dir.path() / "push.json");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.token);
    const auto registered = store->register_device("phone", c.token, false);
    EXPECT_EQ(registered.has_value(), c.ok);
    if (!registered) {
      EXPECT_EQ(registered.error(), kNotADeviceToken);
    }
  }
  // Refusals changed nothing: the last accepted token stands.
  EXPECT_EQ(store->snapshot(), (std::vector<Registration>{{"phone", std::string(63, '0') + "9"}}));
}

TEST(PushStoreSave, WritesCompactOwnerOnlyInByteOrderOfTheDevices) {
  TempDir dir;
  const fs::path path = dir.path() / "state" / "push.json";
  auto store = PushStore::load(path);
  ASSERT_TRUE(store->register_device("zeta", kToken, false));
  ASSERT_TRUE(store->register_device("alpha", kToken, true));
  ASSERT_TRUE(store->register_device("Mid", kToken, false));
  ASSERT_TRUE(store->register_device("zeta", std::string(64, 'b'), true));  // replaces

  const std::string expected = R"({"registrations":[{"device":"Mid","token":")" + kToken +
                               R"(","sandbox":false},{"device":"alpha","token":")" + kToken +
                               R"(","sandbox":true},{"device":"zeta","token":")" +
                               std::string(64, 'b') + R"(","sandbox":true}]})";
  EXPECT_EQ(read_file(path), expected);
  EXPECT_EQ(file_mode(path), 0600);
  EXPECT_EQ(PushStore::load(path)->snapshot(), store->snapshot());
}

TEST(PushStoreLoad, KeepsTheValidElementsAndSaysSoOnlyForAFileThatIsNotOurs) {
  const std::string valid = R"({"device":"a","token":")" + kToken + R"(","sandbox":true})";
  const struct {
    std::string_view name;
    std::optional<std::string> file;  // none: no file at all
    std::vector<Registration> loaded;
    bool complains;
  } kCases[] = {
      {"missing", std::nullopt, {}, false},
      {"top-level array", "[]", {}, true},
      {"not JSON", "{\"registrations\":", {}, true},
      {"no array", R"({"registrations":{}})", {}, true},
      {"one valid, one invalid",
       R"({"registrations":[)" + valid + R"(,{"device":1,"token":")" + kToken + R"("}]})",
       {{"a", kToken, true}},
       false},
      {"others dropped",
       R"({"registrations":[{"device":"b"},{"device":"c","token":"AB"},)"
       R"({"device":"d","token":")" +
           kToken + R"(","sandbox":"yes","x":1}],"v":2})",
       {{"d", kToken, false}},
       false},
      {"later wins",
       R"({"registrations":[)" + valid + R"(,{"device":"a","token":")" + std::string(64, 'c') +
           R"("}]})",
       {{"a", std::string(64, 'c'), false}},
       false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path path = dir.path() / "push.json";
    if (c.file) write_file(path, *c.file);
    StderrFile err;
    auto store = PushStore::load(path);
    EXPECT_EQ(store->snapshot(), c.loaded);
    EXPECT_EQ(err.text(),
              c.complains ? "korvo-agent: ignoring unreadable push registrations\n" : "");
    if (c.file) {
      EXPECT_EQ(read_file(path), *c.file);  // loading never writes
    }
  }
}

TEST(PushStoreUnregister, OfAnAbsentDeviceWritesNothing) {
  TempDir dir;
  const fs::path path = dir.path() / "push.json";
  auto store = PushStore::load(path);
  ASSERT_TRUE(store->register_device("a", kToken, false));
  const auto before = fs::last_write_time(path);
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(store->unregister("b"));
  EXPECT_EQ(fs::last_write_time(path), before);
  EXPECT_TRUE(store->unregister("a"));
  EXPECT_EQ(read_file(path), R"({"registrations":[]})");
  EXPECT_TRUE(store->is_empty());
}

TEST(PushStoreSave, AFailedSaveRefusesARegistrationButStillRemovesOne) {
  TempDir dir;
  const fs::path path = dir.path() / "push.json";
  auto store = PushStore::load(path);
  ASSERT_TRUE(store->register_device("a", kToken, false));
  // Nothing can be renamed onto a folder, whoever runs the test.
  fs::remove(path);
  fs::create_directory(path);
  StderrFile err;
  const auto refused = store->register_device("b", kToken, false);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), kCouldNotSaveRegistration);
  EXPECT_EQ(store->snapshot(), (std::vector<Registration>{{"a", kToken, false}}));
  EXPECT_TRUE(store->unregister("a"));
  EXPECT_TRUE(store->is_empty());
  EXPECT_EQ(err.text(), "korvo-agent: could not save push registrations\n");
}

TEST(PushStoreWait, EndsAtTheFirstAcceptedRegistrationOrAtAStop) {
  TempDir dir;
  auto store = PushStore::load(dir.path() / "push.json");
  std::stop_source stop;
  auto waited = std::async(std::launch::async,
                           [&] { return store->wait_for_registration(stop.get_token()); });
  EXPECT_FALSE(store->register_device("a", "not a token", false));
  EXPECT_EQ(waited.wait_for(100ms), std::future_status::timeout);
  ASSERT_TRUE(store->register_device("a", kToken, false));
  ASSERT_EQ(waited.wait_for(5s), std::future_status::ready);
  EXPECT_TRUE(waited.get());
  EXPECT_TRUE(store->wait_for_registration({}));  // at once when one exists

  auto empty = PushStore::load(dir.path() / "other.json");
  auto stopped = std::async(std::launch::async,
                            [&] { return empty->wait_for_registration(stop.get_token()); });
  stop.request_stop();
  ASSERT_EQ(stopped.wait_for(5s), std::future_status::ready);
  EXPECT_FALSE(stopped.get());
}

TEST(PushStoreDropUnpaired, RemovesTheDevicesTheAuthorizationNoLongerKnows) {
  TempDir dir;
  write_file(dir.path() / "devices.json",
             R"({"devices":[{"endpoint_id":"kept","level":"view"},{"endpoint_id":"gone"}]})");
  auto auth = enroll::AuthState::load("", dir.path() / "devices.json", {}, enroll::kCodeLifetime);
  ASSERT_TRUE(auth) << auth.error().message();
  auto store = PushStore::load(dir.path() / "push.json");
  for (const char* device : {"gone", "kept", "never"})
    ASSERT_TRUE(store->register_device(device, kToken, false));
  ASSERT_TRUE((*auth)->revoke_device("gone"));
  store->drop_unpaired(**auth);
  EXPECT_EQ(store->snapshot(), (std::vector<Registration>{{"kept", kToken, false}}));
  EXPECT_EQ(PushStore::load(dir.path() / "push.json")->snapshot(), store->snapshot());
}

}  // namespace
}  // namespace korvo_agent::push
