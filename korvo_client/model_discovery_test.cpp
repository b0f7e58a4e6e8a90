/*
 * Runs discovery end to end on a made-up machine and feeds the two pure readers literal input.
 * Each discovery test builds a FakeMachine, which points HOME and PATH into a temporary folder,
 * fills it with folders, JSON files and shell scripts, then calls internal::discover_models_for
 * with short limits. The expectations follow the result through to labels, efforts, defaults and
 * the requests a script logged. The machine must exist before discovery starts, since the programs
 * are looked up through the process's PATH.
 */
#include "korvo_client/model_discovery.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "korvo_client/agents_test_support.h"
#include "korvo_client/json.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo_client::agents {
namespace {

using korvo_testing::read_file;

using Strings = std::vector<std::string>;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr internal::ProbeLimits kShortLimits{.codex_reply = 300ms, .opencode_listing = 300ms};

// A fake home and a PATH holding only the stand-in programs the test writes. The stand-ins use
// shell built-ins alone, since PATH points nowhere else.
class FakeMachine {
 public:
  FakeMachine()
      : env_({{"HOME", root_.path().string() + "/home"},
              {"PATH", "relative-dir::" + (root_.path() / "bin").string()}}) {
    fs::create_directories(home());
    fs::create_directories(root_.path() / "bin");
  }
  fs::path home() const { return root_.path() / "home"; }
  fs::path file(std::string_view name) const { return root_.path() / name; }

  // The interpreter is named by its absolute path because PATH holds no sh, and mode 0755 lets the
  // script be executed as a program.
  void program(std::string_view name, std::string_view body) {
    const fs::path path = root_.path() / "bin" / name;
    korvo_testing::write_file(path, "#!/bin/sh\n" + std::string(body));
    fs::permissions(path, fs::perms(0755));
  }
  void home_file(std::string_view relative, std::string_view contents) {
    korvo_testing::write_file(home() / relative, contents);
  }
  void home_dir(std::string_view relative) { fs::create_directories(home() / relative); }

 private:
  // Declared before env_, whose initialiser reads root_.path(). Destruction runs the other way
  // round, so env_ goes while the folder still exists.
  korvo_testing::TempDir root_;
  korvo_testing::ScopedEnv env_;
};

// Home and bin are both empty here, so find_installed gives nothing for any entry of the table and
// no probe runs.
TEST(DiscoverModels, NothingInstalledGivesEmptyList) {
  FakeMachine machine;
  EXPECT_TRUE(internal::discover_models_for(machine.home(), kShortLimits).empty());
}

TEST(DiscoverModels, FindsAgentsInTableOrderWithTheirModels) {
  FakeMachine machine;
  const std::string log = machine.file("codex-requests").string();
  machine.program(
      "codex",
      R"(read -r line; printf '%s\n' "$line" >> )" + log + R"(
printf '{"method":"ready"}\n'
printf '{"id":7,"result":{}}\n'
printf '{"id":1.0,"result":{}}\n'
printf '{"id":1,"result":{"userAgent":"x"}}\r\n'
read -r line; printf '%s\n' "$line" >> )" +
          log +
          R"(
printf '{"id":2,"result":{"data":[)"
          R"({"model":"gpt-a","displayName":"GPT A","supportedReasoningEfforts":[{"reasoningEffort":"high"},{"reasoningEffort":"low"},{"reasoningEffort":"xhigh"},{"reasoningEffort":"medium"},{"x":1}],"defaultReasoningEffort":"medium"},)"
          R"({"model":"gpt-b","displayName":"","isDefault":true},)"
          R"({"model":""},{"displayName":"no model"},7)"
          R"(]}}\n'
while read -r line; do :; done
)");
  // The noise line has no slash and no header is open, so it is dropped. The openrouter line
  // splits at its last slash into model claude-s, which is already listed, so it goes too. The
  // body of local/bare is not JSON, which leaves "bare" as its label.
  machine.program("opencode", R"(printf '%s\n' 'noise before any header' 'anthropic/claude-s' \
  '{' '  "name": "Claude S"' '}' 'openrouter/anthropic/claude-s' '{"name":"dup"}' \
  'a/b/c' '{' '  "name": "C"' '}' 'local/bare' 'not json' '{"name": "x y"}'
)");
  machine.program("gemini", "");  // on PATH only: no folder
  // A folder wins over a program on PATH: codex and opencode have both here, and their sources
  // below name the folder.
  machine.home_dir(".claude");
  machine.home_dir(".opencode");
  machine.home_dir(".omp");
  machine.home_dir(".codex");
  // Within anthropic, the entries with an empty or absent id and the second sonnet are dropped.
  // "shared" stands under both providers and is kept twice, because repeats are only looked for
  // within a group. "broken" has no models array and is skipped.
  machine.home_file(".pi/agent/models-store.json", R"({
    "openai": {"models": [{"id": "o1", "name": "O One", "reasoning": false},
                          {"id": "shared", "thinkingLevelMap": {"high": "h", "low": "l", "off": null}}]},
    "anthropic": {"models": [{"id": "sonnet", "name": "Sonnet", "contextWindow": 200000},
                             {"id": ""}, {"name": "no id"}, {"id": "sonnet"},
                             {"id": "shared", "thinkingLevelMap": {"a": null}}]},
    "broken": 3})");
  // The level is in capitals on purpose: it must come out as the label "High".
  machine.home_file(".pi/agent/settings.json", R"({"defaultProvider": "anthropic",
    "defaultModel": "shared", "defaultThinkingLevel": "HIGH"})");

  const auto agents = internal::discover_models_for(machine.home(), kShortLimits);
  EXPECT_EQ(kinds_and_sources(agents),
            (std::vector<std::pair<std::string, std::string>>{{"pi", "~/.pi/agent"},
                                                              {"claude", "~/.claude"},
                                                              {"codex", "~/.codex"},
                                                              {"gemini", "bin:gemini"},
                                                              {"opencode", "~/.opencode"},
                                                              {"omp", "~/.omp"}}));

  const AgentConfig* pi = find_kind(agents, "pi");
  ASSERT_NE(pi, nullptr);
  // The default provider's models come first; the default model moves to the front.
  EXPECT_EQ(pi->choices(), (Strings{"shared", "Sonnet", "O One", "shared"}));
  // The expected order comes about in two steps: anthropic's Sonnet and shared go ahead of
  // openai's O One and shared, then the first shared moves to the front.
  EXPECT_EQ(pi->default_model, "shared");
  EXPECT_TRUE(pi->discovered);
  EXPECT_EQ(pi->models[0].provider, "anthropic");
  EXPECT_TRUE(pi->models[0].is_default);
  EXPECT_EQ(pi->models[0].default_effort, "High");
  EXPECT_EQ(pi->models[0].efforts, Strings{});  // present: the map's values are all null
  EXPECT_EQ(pi->models[1].context_window, 200000u);
  EXPECT_EQ(pi->models[2].efforts, Strings{});  // reasoning false
  // The map lists high before low, and its "off" is null: the null level is left out and the
  // others are sorted.
  EXPECT_EQ(pi->models[3].efforts, (Strings{"Low", "High"}));
  // Sonnet has neither "reasoning" nor a level map, so its efforts stay unset. That differs from
  // the empty list above: unset makes efforts_for offer the general choices.
  EXPECT_EQ(pi->models[1].efforts, std::nullopt);
  EXPECT_EQ(pi->efforts_for("Sonnet"),
            (Strings{"Default", "Minimal", "Low", "Medium", "High", "Max"}));
  EXPECT_EQ(pi->launch_args("Sonnet", "High"), (Strings{"--model", "anthropic/sonnet"}));

  const AgentConfig* claude = find_kind(agents, "claude");
  ASSERT_NE(claude, nullptr);
  EXPECT_EQ(claude->choices(), (Strings{"Default", "Fable", "Opus", "Sonnet", "Haiku"}));
  EXPECT_EQ(claude->default_model, "Default");
  EXPECT_FALSE(claude->discovered);

  const AgentConfig* codex = find_kind(agents, "codex");
  ASSERT_NE(codex, nullptr);
  // Of five list items two remain: an empty model, a missing model and a bare number are dropped.
  // The empty displayName of gpt-b gives way to its model name.
  EXPECT_EQ(codex->choices(), (Strings{"GPT A", "gpt-b"}));
  EXPECT_TRUE(codex->discovered);
  // isDefault decides, not the position; unlike Pi's default, gpt-b stays second in the list.
  EXPECT_EQ(codex->default_model, "gpt-b");
  EXPECT_EQ(codex->models[0].efforts, (Strings{"Low", "Medium", "High", "Extra High"}));
  EXPECT_EQ(codex->models[0].default_effort, "Medium");
  EXPECT_EQ(codex->efforts_for("gpt-b"), Strings{"Default"});
  // Compared byte for byte, so a change to the key order, the client info or the version text of
  // either request fails here.
  EXPECT_EQ(
      read_file(log),
      R"({"id":1,"method":"initialize","params":{"clientInfo":{"name":"korvo","title":"korvo","version":"2026.11.2"}}})"
      "\n"
      R"({"id":2,"method":"model/list","params":{}})"
      "\n");

  const AgentConfig* opencode = find_kind(agents, "opencode");
  ASSERT_NE(opencode, nullptr);
  ASSERT_EQ(opencode->models.size(), 3u);
  EXPECT_EQ(opencode->choices(), (Strings{"Claude S", "C", "bare"}));
  EXPECT_EQ(opencode->models[0].provider, "anthropic");
  EXPECT_EQ(opencode->models[1].provider, "a/b");
  EXPECT_EQ(opencode->models[1].model, "c");
  EXPECT_EQ(opencode->models[1].efforts, std::nullopt);
  EXPECT_EQ(opencode->default_model, "Claude S");
  EXPECT_TRUE(opencode->discovered);

  // detect_local has no probe for these two kinds, so being installed gives them an entry and
  // nothing more.
  for (std::string_view kind : {"gemini", "omp"}) {
    const AgentConfig* other = find_kind(agents, kind);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(other->models.empty());
    EXPECT_FALSE(other->discovered);
    EXPECT_EQ(other->default_model, std::nullopt);
  }
}

// A failed probe must cost only the models: the agent itself stays in the list, with its source.
TEST(DiscoverModels, CodexThatFailsOrNeverAnswersHasNoModels) {
  const struct {
    std::string_view name;
    std::string_view script;
    // Lower bound on the time taken, showing that the limit was really waited out; 0ms sets no
    // such bound.
    std::chrono::milliseconds min_wait;
  } kCases[] = {
      {"error reply",
       "read -r l\nprintf '{\"id\":1,\"error\":{\"code\":1}}\\n'\n"
       "while read -r l; do :; done\n",
       0ms},
      {"silent", "while read -r l; do :; done\n", 300ms},
      {"answers only the first",
       "read -r l\nprintf '{\"id\":1,\"result\":{}}\\n'\nwhile read -r l; do :; done\n",
       300ms},  // the second wait runs out
      {"exits at once", "exit 0\n", 0ms},
      {"not valid UTF-8",
       "read -r l\nprintf '\\377\\n{\"id\":1,\"result\":{}}\\n'\n"
       "while read -r l; do :; done\n",
       0ms},
  };
  // Each case gets its own machine, so no script from an earlier case is still on PATH.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    FakeMachine machine;
    machine.program("codex", c.script);
    const auto started = std::chrono::steady_clock::now();
    const auto agents = internal::discover_models_for(machine.home(), kShortLimits);
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_EQ(agents.size(), 1u);
    EXPECT_EQ(agents[0].source, "bin:codex");
    EXPECT_TRUE(agents[0].models.empty());
    EXPECT_FALSE(agents[0].discovered);
    EXPECT_EQ(agents[0].default_model, std::nullopt);
    EXPECT_GE(took, c.min_wait);
    EXPECT_LT(took, c.min_wait + 2s);
  }
}

TEST(DiscoverModels, OpenCodeThatHangsCostsItsLimitAndHasNoModels) {
  FakeMachine machine;
  // The listing is complete and valid, yet the output never ends within the limit, so all of it is
  // discarded. exec puts sleep in the shell's own process, leaving no second process holding the
  // pipe, and the absolute path is needed because PATH has no sleep.
  machine.program("opencode", "printf 'a/b\\n{}\\n'\nexec /bin/sleep 5\n");
  const auto started = std::chrono::steady_clock::now();
  const auto agents = internal::discover_models_for(machine.home(), kShortLimits);
  // Well under the 5 s sleep, so waiting for the program to end by itself would fail here.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
  ASSERT_EQ(agents.size(), 1u);
  EXPECT_EQ(agents[0].source, "bin:opencode");
  EXPECT_TRUE(agents[0].models.empty());
}

TEST(DiscoverModels, ProgramsInRelativePathFoldersAreNotRun) {
  FakeMachine machine;
  // PATH starts with "relative-dir" and an empty entry; a codex there must be neither found nor
  // started from the current folder.
  const fs::path old = fs::current_path();
  // From this folder "relative-dir" leads to the first codex written below, and an empty entry,
  // read as the current folder, leads to the second.
  fs::current_path(machine.file(""));
  korvo_testing::write_file(machine.file("relative-dir/codex"), "#!/bin/sh\n");
  fs::permissions(machine.file("relative-dir/codex"), fs::perms(0755));
  korvo_testing::write_file(machine.file("codex"), "#!/bin/sh\n");
  fs::permissions(machine.file("codex"), fs::perms(0755));
  const auto agents = internal::discover_models_for(machine.home(), kShortLimits);
  // Restored before the expectation and before the machine goes, so the process does not stay in a
  // folder that is about to be removed.
  fs::current_path(old);
  EXPECT_TRUE(agents.empty());
}

// "spaced /x" has a slash but also an inner space, so it joins the body of q/n instead of opening
// a third model. The blanks around q/n are trimmed and do not count.
TEST(ParseOpencodeModels, CrlfLinesAndBodies) {
  const auto models = parse_opencode_models(
      "p/m\r\n{\r\n \"name\": \"Em\"\r\n}\r\n  q/n  \r\n{\"name\":\"\"}\r\nspaced /x\r\n");
  ASSERT_EQ(models.size(), 2u);
  EXPECT_EQ(models[0].label, "Em");
  EXPECT_EQ(models[1].provider, "q");
  EXPECT_EQ(models[1].label, "n");  // an empty name falls back to the model
  EXPECT_TRUE(parse_opencode_models("").empty());
}

TEST(ApplyPiModels, AbsentOrOddDocuments) {
  AgentConfig config = AgentConfig::make(kKnownAgents[0], "~/.pi/agent");
  // A default model without a store has nothing to match and must not be reported as the default.
  apply_pi_models(config, std::nullopt,
                  korvo_client::parse_json_or_discarded(R"({"defaultModel":"x"})"));
  EXPECT_TRUE(config.models.empty());
  EXPECT_FALSE(config.discovered);
  EXPECT_EQ(config.default_model, std::nullopt);

  // The same config is used again, so this also shows that a second call replaces the earlier
  // result. "zzz" matches no model: the first label becomes the default, but no entry is marked.
  apply_pi_models(
      config, korvo_client::parse_json_or_discarded(R"({"p":{"models":[{"id":"a"},{"id":"b"}]}})"),
      korvo_client::parse_json_or_discarded(R"({"defaultModel":"zzz","defaultProvider":7})"));
  EXPECT_EQ(config.choices(), (Strings{"a", "b"}));
  EXPECT_EQ(config.default_model, "a");
  EXPECT_FALSE(config.models[0].is_default);
}

}  // namespace
}  // namespace korvo_client::agents
