// Tests of a launch's parts that need no daemon: the new agent's name, the extra flags a device may
// give, and the folder check.
#include "korvo_agent/hub/launch.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "korvo_agent/hub/launch_flags.h"
#include "korvo_client/json.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo_agent::hub {
namespace {

using korvo_client::Json;
namespace fs = std::filesystem;

TEST(NewAgentName, FollowsTheWorkspaceAndStaysWithin32Bytes) {
  const std::string kLong = "abcdefghijklmnopqrstuvwxyzabcdefgh";
  const struct {
    std::string kind, id, path;
    std::vector<std::string> taken;
    std::string name;
  } kCases[] = {
      {"claude", "ws_8F3a-21", "/w/app", {}, "phone-claude-8f3a21"},
      {"pi", "", "/Users/me/src/app", {}, "phone-pi-srcapp"},
      {"pi", "", "/Users/me/src/app", {"phone-pi-srcapp"}, "phone-pi-srcapp-2"},
      {"pi", "", "/Users/me/src/app", {"phone-pi-srcapp", "phone-pi-srcapp-2"}, "phone-pi-srcapp-3"},
      {"pi", "WS", "/ignored/path", {}, "phone-pi-ws"},
      {"Pi_X", "", "/", {}, "phone-pi_x-"},
      {kLong, "ws1", "/w", {}, "phone-abcdefghijklmnopqrstuvwxyz"},
      {kLong, "ws1", "/w", {"phone-abcdefghijklmnopqrstuvwxyz"}, "phone-abcdefghijklmnopqrstuvwx-2"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.kind + " " + c.id + " " + c.path);
    const std::string name = new_agent_name(c.kind, c.id, c.path, c.taken);
    EXPECT_EQ(name, c.name);
    EXPECT_LE(name.size(), kAgentNameLimit);
  }
}

TEST(ExtraArgs, TakeUpTo32OneLineFlagsOfAtMost500Bytes) {
  const std::string kAtMost = "at most 500 bytes";
  const std::string kOneLine = "each of `args` must be one line of at most 500 bytes";
  const auto many = [](std::size_t n) { return Json(std::vector<std::string>(n, "-v")); };
  const struct {
    const char* what;
    Json args;
    std::string error;  // empty: accepted
  } kCases[] = {
      {"null", Json(), ""},
      {"32 flags", many(32), ""},
      {"33 flags", many(33), "`args` takes at most 32 flags"},
      {"a string", Json("--fast"), "`args` must be a list of launch flags"},
      {"500 bytes", Json::array({std::string(500, 'x')}), ""},
      {"501 bytes", Json::array({std::string(501, 'x')}), kOneLine},
      {"166 three-byte characters", Json::array({[] {
         std::string s;
         for (int i = 0; i < 166; ++i) s += "\xe2\x82\xac";
         return s;
       }()}),
       ""},
      {"167 three-byte characters", Json::array({[] {
         std::string s;
         for (int i = 0; i < 167; ++i) s += "\xe2\x82\xac";
         return s;
       }()}),
       kOneLine},
      {"a line feed", Json::array({"a\nb"}), kOneLine},
      {"a carriage return", Json::array({"a\rb"}), kOneLine},
      {"a NUL", Json::array({std::string("a\0b", 3)}), kOneLine},
      {"a tab", Json::array({"a\tb"}), ""},
      {"a number", Json::array({1}), kOneLine},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const auto flags = extra_args(&c.args);
    EXPECT_EQ(flags ? "" : flags.error(), c.error);
  }
  EXPECT_EQ(extra_args(nullptr), std::vector<std::string>{});
  const Json kept = Json::array({" --model  x", "-t"});
  EXPECT_EQ(extra_args(&kept), (std::vector<std::string>{" --model  x", "-t"}));
}

TEST(SameDirectory, ResolvesOnlyOnThisComputerAndOnlyAbsoluteOrHomePaths) {
  korvo_testing::TempDir dir;
  const fs::path home = dir.path() / "home";
  fs::create_directories(home / "src" / "app");
  fs::create_symlink(home / "src" / "app", dir.path() / "link");
  korvo_testing::ScopedEnv env({{"HOME", home.string()}});
  const std::string link = (dir.path() / "link").string();
  const std::string real = (home / "src" / "app").string();
  const struct {
    std::string workspace, other;
    bool resolve, same;
  } kCases[] = {
      {"/w/app/", "/w/app", false, true},
      {"/w/app", "/w/app//", false, true},
      {"///", "/", false, true},
      {"/w/app", "/w/other", true, false},
      {"~/src/app", link, true, true},
      {"~/src/app/", real, true, true},
      {"~/src/app", link, false, false},
      {"~/src/app", "~/src/app/", false, true},
      {link, real, true, true},
      {"src/app", real, true, false},
      {"~/src/missing", real, true, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.workspace + " | " + c.other + (c.resolve ? " resolved" : ""));
    EXPECT_EQ(same_directory(c.workspace, c.other, c.resolve), c.same);
  }
}

}  // namespace
}  // namespace korvo_agent::hub
