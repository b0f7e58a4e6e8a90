#include "korvo_client/discovery.h"

#include <unistd.h>

#include <algorithm>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo_client::discovery {
namespace {

namespace fs = std::filesystem;
using korvo_testing::ScopedEnv;
using korvo_testing::TempDir;
using korvo_testing::write_file;
using Unset = std::optional<std::string>;

TEST(Discovery, HomesFollowTheirVariablesAndTreatEmptyAsUnset) {
  const struct {
    Unset dasko_home, korvo_home, home;
    const char* dasko;
    const char* korvo;
  } kCases[] = {
      {"/d", "/k", "/h", "/d", "/k"},
      {"", "", "/h", "/h/.dasko", "/h/.korvo"},
      {std::nullopt, std::nullopt, "/h", "/h/.dasko", "/h/.korvo"},
      {"", "", "", ".dasko", ".korvo"},
      {std::nullopt, std::nullopt, std::nullopt, ".dasko", ".korvo"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.dasko);
    ScopedEnv env({{"DASKO_HOME", c.dasko_home}, {"KORVO_HOME", c.korvo_home}, {"HOME", c.home}});
    EXPECT_EQ(config_dir(), fs::path(c.dasko));
    EXPECT_EQ(korvo_config_dir(), fs::path(c.korvo));
  }
}

TEST(Discovery, SessionDirectoriesAndApiSocket) {
  ScopedEnv env({{"DASKO_HOME", "/d"}});
  EXPECT_EQ(session_dir_for(std::nullopt), fs::path("/d"));
  EXPECT_EQ(session_dir_for("work"), fs::path("/d/sessions/work"));
  EXPECT_EQ(api_socket_path_for("work"), fs::path("/d/sessions/work/dasko.sock"));
  EXPECT_EQ(client_socket_path_under("/h", std::nullopt), fs::path("/h/dasko-client.sock"));
}

TEST(Discovery, SocketPathsOfAHundredBytesAreShortened) {
  // A home whose client socket path is exactly `length` bytes long.
  auto home_for = [](std::size_t length) {
    return fs::path("/h/" +
                    std::string(length - 3 - std::string("/dasko-client.sock").size(), 'x'));
  };
  const fs::path kept = client_socket_path_under(home_for(99), std::nullopt);
  EXPECT_EQ(kept.native().size(), 99u);
  EXPECT_EQ(kept, home_for(99) / "dasko-client.sock");

  const fs::path shortened = client_socket_path_under(home_for(100), std::nullopt);
  // FNV-1a 64 of the 100-byte path, worked out independently.
  EXPECT_EQ(shortened,
            fs::path(fmt::format("/tmp/dasko-{}/982c6ff4bcb620b6-client.sock", ::geteuid())));
  EXPECT_EQ(shortened.parent_path(), short_socket_dir());

  const fs::path api = shorten_socket_path(home_for(100) / "sessions/w/dasko.sock", "api");
  EXPECT_EQ(api.parent_path(), short_socket_dir());
  EXPECT_TRUE(api.filename().native().ends_with("-api.sock"));
  // The hash covers the file name: the two sockets of one session get different hashes.
  ScopedEnv env({{"DASKO_HOME", home_for(100).string()}});
  const std::string api_name = api_socket_path_for("w").filename().native();
  const std::string client_name = client_socket_path_under(home_for(100), "w").filename().native();
  EXPECT_TRUE(api_name.ends_with("-api.sock"));
  EXPECT_TRUE(client_name.ends_with("-client.sock"));
  EXPECT_NE(api_name.substr(0, 16), client_name.substr(0, 16));
}

TEST(Discovery, ValidatesSessionNames) {
  const struct {
    std::string name;
    bool ok;
  } kCases[] = {
      {"default", true}, {"w", true},    {"a.b_c-1", true},      {std::string(64, 'n'), true},
      {"", false},       {".", false},   {"..", false},          {std::string(65, 'n'), false},
      {"a b", false},    {"a/b", false}, {"caf\xc3\xa9", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto result = validate_session(c.name);
    EXPECT_EQ(result.has_value(), c.ok);
    if (!c.ok) {
      EXPECT_EQ(result.error().message(), "invalid session name: " + c.name);
    }
  }
}

TEST(Discovery, ActiveSessionIsDefaultUnlessAValidName) {
  const struct {
    Unset value;
    std::optional<std::string> session;
  } kCases[] = {
      {std::nullopt, std::nullopt}, {"default", std::nullopt}, {"a b", std::nullopt},
      {"\xff", std::nullopt},       {"", std::nullopt},        {"work", "work"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value.value_or("<unset>"));
    ScopedEnv env({{"DASKO_SESSION", c.value}});
    EXPECT_EQ(active_session(), c.session);
  }
}

TEST(Discovery, ListsDefaultThenValidSessionDirectoriesSorted) {
  TempDir home;
  EXPECT_EQ(list_session_infos(home.path()), (std::vector<SessionInfo>{{"default", false}}));

  write_file(home.path() / "dasko.sock", "");
  for (const char* name : {"work", "Zeta", "alpha", "alpha2", "a b"}) {
    fs::create_directories(home.path() / "sessions" / name);
  }
  write_file(home.path() / "sessions" / "file", "");
  write_file(home.path() / "sessions" / "work" / "dasko-client.sock", "");
  fs::create_directory_symlink(home.path() / "sessions" / "alpha",
                               home.path() / "sessions" / "linked");

  EXPECT_EQ(list_session_infos(home.path()), (std::vector<SessionInfo>{{"default", true},
                                                                       {"Zeta", false},
                                                                       {"alpha", false},
                                                                       {"alpha2", false},
                                                                       {"linked", false},
                                                                       {"work", true}}));
}

TEST(Discovery, SplitsClientSocketPaths) {
  TempDir tmp;
  const fs::path with_sessions = tmp.path() / "h1";
  fs::create_directories(with_sessions / "sessions");
  const fs::path with_api = tmp.path() / "h2";
  write_file(with_api / "dasko.sock", "");
  const fs::path bare = tmp.path() / "h3";
  fs::create_directories(bare);
  fs::create_directories(with_sessions / "sessions" / "a b" / "sessions");

  using Split = std::optional<std::pair<fs::path, std::optional<std::string>>>;
  const struct {
    fs::path socket;
    Split expected;
  } kCases[] = {
      {"/h/sessions/work/dasko-client.sock", Split{{"/h", "work"}}},
      {"sessions/work/x.sock", Split{{"", "work"}}},
      {"/h/sessions/default/s", Split{{"/h", "default"}}},
      {with_sessions / "dasko-client.sock", Split{{with_sessions, std::nullopt}}},
      {with_api / "anything", Split{{with_api, std::nullopt}}},
      {bare / "dasko-client.sock", std::nullopt},
      {with_sessions / "sessions" / "a b" / "dasko-client.sock",
       Split{{with_sessions / "sessions" / "a b", std::nullopt}}},
      {"dasko-client.sock", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.socket.string());
    EXPECT_EQ(split_client_socket(c.socket), c.expected);
  }
}

std::vector<std::string> all_two_word_names() {
  static constexpr const char* kAdjectives[] = {
      "brave", "clever", "cosmic", "daring", "eager", "elite", "fancy", "gentle", "happy", "jolly",
      "kind",  "lively", "lucky",  "nimble", "noble", "proud", "quick", "quiet",  "swift", "witty"};
  static constexpr const char* kNouns[] = {"badger",  "comet",  "dancer", "energy", "falcon",
                                           "fan",     "forest", "glider", "harbor", "kite",
                                           "lantern", "meadow", "nomad",  "otter",  "pilot",
                                           "quill",   "rider",  "sailor", "signal", "voyager"};
  std::vector<std::string> names;
  for (const char* a : kAdjectives) {
    for (const char* n : kNouns) names.push_back(fmt::format("{}-{}", a, n));
  }
  return names;
}

TEST(Discovery, GeneratesSessionNamesFromTheSeededDraw) {
  // Expected names worked out by hand from the generator's recurrence.
  EXPECT_EQ(generate_session_name_from_seed({}, 0), "noble-comet");
  EXPECT_EQ(generate_session_name_from_seed({}, 12345), "quick-glider");
  const std::vector<std::string> first_taken = {"quick-glider"};
  EXPECT_EQ(generate_session_name_from_seed(first_taken, 12345), "cosmic-otter");

  std::vector<std::string> all = all_two_word_names();
  EXPECT_EQ(generate_session_name(all), "session-2");
  all.push_back("session-2");
  all.push_back("session-3");
  EXPECT_EQ(generate_session_name(all), "session-4");

  const std::string fresh = generate_session_name({});
  EXPECT_NE(std::find(all.begin(), all.end(), fresh), all.end());
}

TEST(Discovery, FindsTheDaemonBinary) {
  TempDir tmp;
  const fs::path normal = tmp.path() / "bin";
  const fs::path cache = tmp.path() / "share/dasko/remote/v1";
  write_file(normal / "dasko", "");
  write_file(cache / "dasko", "");
  fs::create_directories(tmp.path() / "empty");
  fs::create_directories(tmp.path() / "dirbin" / "dasko");  // a directory does not count
  // An empty PATH entry means the current directory; it must not find the "dasko" there.
  const fs::path previous_cwd = fs::current_path();
  fs::current_path(normal);

  const struct {
    Unset bin;
    std::string path;
    std::optional<fs::path> found;
  } kCases[] = {
      {"/missing/dasko", "", fs::path("/missing/dasko")},
      {"", (tmp.path() / "empty").string() + ":" + normal.string(), normal / "dasko"},
      {std::nullopt, cache.string() + ":" + normal.string(), normal / "dasko"},
      {std::nullopt, normal.string() + ":" + cache.string(), normal / "dasko"},
      {std::nullopt, (tmp.path() / "dirbin").string() + ":" + cache.string(), cache / "dasko"},
      {std::nullopt, ":" + (tmp.path() / "empty").string(), std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    ScopedEnv env({{"DASKO_BIN", c.bin}, {"PATH", c.path}, {"HOME", tmp.path().string()}});
    EXPECT_EQ(dasko_binary(), c.found);
  }
  fs::current_path(previous_cwd);
  EXPECT_TRUE(is_provisioning_cache(cache / "dasko"));
  EXPECT_FALSE(is_provisioning_cache(normal / "dasko"));
}

TEST(Discovery, DaskoCommandSetsHomeAndDropsTheSessionVariable) {
  const Command named = dasko_command("/bin/dasko", "/d", "work");
  EXPECT_EQ(named.argv(), (std::vector<std::string>{"/bin/dasko", "--session", "work"}));
  EXPECT_EQ(named.env_change("DASKO_HOME"), std::optional<std::string>("/d"));
  EXPECT_EQ(named.env_change("DASKO_SESSION"), std::make_optional(std::optional<std::string>()));

  ScopedEnv env({{"DASKO_SESSION", "other"}});
  const Command plain = dasko_command("/bin/dasko", "/d", std::nullopt);
  EXPECT_EQ(plain.argv(), (std::vector<std::string>{"/bin/dasko"}));
  const auto environment = plain.environment();
  EXPECT_EQ(std::count(environment.begin(), environment.end(), "DASKO_HOME=/d"), 1);
  EXPECT_TRUE(std::none_of(environment.begin(), environment.end(),
                           [](const std::string& e) { return e.starts_with("DASKO_SESSION="); }));
}

}  // namespace
}  // namespace korvo_client::discovery
