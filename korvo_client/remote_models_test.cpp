#include "korvo_client/remote_models.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "korvo_client/agents_test_support.h"
#include "korvo_client/child_process.h"
#include "korvo_client/model_discovery.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo_client::agents {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using Strings = std::vector<std::string>;
namespace fs = std::filesystem;

// A fake remote machine: its home, a PATH of stand-in programs before the system folders (the
// script needs cat), and DASKO_SSH pointing at the stand-in ssh that runs the command here.
class FakeRemote {
 public:
  FakeRemote()
      : env_({{"HOME", (root_.path() / "home").string()},
              {"PATH", (root_.path() / "bin").string() + ":/usr/bin:/bin"},
              {"DASKO_SSH", FAKE_SSH_PATH}}) {
    fs::create_directories(home());
    fs::create_directories(root_.path() / "bin");
  }
  fs::path home() const { return root_.path() / "home"; }
  fs::path file(std::string_view name) const { return root_.path() / name; }

  // The file must be executable, or `command -v` would not find it. Writing a name again replaces
  // the program, which lets a test break one part of a populated machine.
  void program(std::string_view name, std::string_view body) {
    const fs::path path = root_.path() / "bin" / name;
    korvo_testing::write_file(path, "#!/bin/sh\n" + std::string(body));
    fs::permissions(path, fs::perms(0755));
  }
  void home_file(std::string_view relative, std::string_view contents) {
    korvo_testing::write_file(home() / relative, contents);
  }
  void home_dir(std::string_view relative) { fs::create_directories(home() / relative); }

  // Every kind of installation the probe tells apart: folders, a second folder of the same
  // agent, a command alone, Pi's files and a working OpenCode listing.
  void populate() {
    home_dir(".claude");
    home_dir(".codex");
    home_dir(".opencode");
    // The probe's folder test finds Pi through this file's parent folders; no separate home_dir
    // call makes them.
    home_file(".pi/agent/models-store.json",
              R"({"anthropic": {"models": [{"id": "sonnet", "name": "Sonnet"},
                                           {"id": "opus", "contextWindow": 200000}]}})");
    // The default is the second model of the store, so a result of `opus` shows that this file was
    // read and not merely the first model taken.
    home_file(".pi/agent/settings.json",
              R"({"defaultProvider": "anthropic", "defaultModel": "opus"})");
    // An empty body is enough: the probe looks this command up but does not run it.
    program("gemini", "");
    // printf repeats its format for each argument, one per line. The first model's JSON spans
    // three lines and the second's fits on one, so the reader meets both layouts.
    program("opencode", R"(printf '%s\n' 'anthropic/claude-s' '{' '  "name": "Claude S"' '}' \
  'openai/o1' '{"name": "O One"}'
)");
  }

 private:
  // Must be declared before env_, whose values are built from its path. Destruction runs the other
  // way round: the environment is restored first, then the folder is deleted.
  korvo_testing::TempDir root_;
  korvo_testing::ScopedEnv env_;
};

const transport::SshTarget kTarget{"build-box", "/usr/bin/dasko", std::nullopt};

// Keeps the order of the list, so comparing the result also checks the order of kKnownAgents.
Strings kinds(const std::vector<AgentConfig>& agents) {
  Strings out;
  for (const AgentConfig& a : agents) out.push_back(a.kind);
  return out;
}

// The probe script run directly by `shell`, without ssh.
std::vector<AgentConfig> run_probe_with(const std::string& shell) {
  const auto done =
      child_process::run(Command(shell).arg("-c").arg(internal::remote_probe_script()));
  // A failed exit status marks the test as failed, but the output is still parsed, so the caller's
  // comparisons show what was found.
  EXPECT_TRUE(done && done->success()) << shell;
  if (!done) return {};
  return internal::parse_remote_probe(done->stdout_bytes);
}

TEST(RemoteModels, FindsWhatLocalDiscoveryFindsOnTheSameMachine) {
  FakeRemote machine;
  machine.populate();

  const auto remote_agents = remote(kTarget);
  // A folder wins over a command: opencode has both and reports `dir`, because the script looks
  // for commands only in the `elif` branch. gemini has no folder here and so reports `bin`.
  EXPECT_EQ(kinds_and_sources(remote_agents), (KindSources{{"pi", "dir"},
                                                           {"claude", "dir"},
                                                           {"codex", "dir"},
                                                           {"gemini", "bin"},
                                                           {"opencode", "dir"}}));

  const auto local = internal::discover_models_for(
      machine.home(), {.codex_reply = 300ms, .opencode_listing = 2000ms});
  EXPECT_EQ(kinds(remote_agents), kinds(local));
  // Apart from where each was found, the records match, Codex included: it has no models here
  // since no codex command exists, and remotely its models are never asked for.
  ASSERT_EQ(remote_agents.size(), local.size());
  for (std::size_t i = 0; i < local.size(); ++i) {
    AgentConfig expected = local[i];
    // Copies the one field that may differ, so the comparison below covers the rest of the record.
    expected.source = remote_agents[i].source;
    EXPECT_EQ(remote_agents[i], expected) << local[i].kind;
  }
  const AgentConfig* pi = find_kind(remote_agents, "pi");
  ASSERT_NE(pi, nullptr);
  EXPECT_TRUE(pi->discovered);
  EXPECT_EQ(pi->default_model, "opus");
  const AgentConfig* opencode = find_kind(remote_agents, "opencode");
  ASSERT_NE(opencode, nullptr);
  // These are the names from the listing's JSON, not the `provider/model` identifiers on the lines
  // before it.
  EXPECT_EQ(opencode->choices(), (Strings{"Claude S", "O One"}));
  EXPECT_EQ(find_kind(remote_agents, "claude")->default_model, "Default");
}

TEST(RemoteModels, ScriptGivesTheSameResultUnderDashAndBash) {
  FakeRemote machine;
  machine.populate();
  const auto under_dash = run_probe_with("dash");
  // Without this count, two shells that both found nothing would compare equal and pass.
  EXPECT_EQ(under_dash.size(), 5u);
  EXPECT_EQ(under_dash, run_probe_with("bash"));
  EXPECT_EQ(under_dash, remote(kTarget));
}

TEST(RemoteModels, FailingOpenCodeListingKeepsTheOtherAgents) {
  FakeRemote machine;
  machine.populate();
  // The listing is the script's last optional step. Were it not for the closing `exit 0`, the
  // script would end with this status 3 and remote() would return an empty list, losing the four
  // other agents too.
  machine.program("opencode", "echo 'cannot reach the provider' >&2\nexit 3\n");

  const auto agents = remote(kTarget);
  EXPECT_EQ(kinds(agents), (Strings{"pi", "claude", "codex", "gemini", "opencode"}));
  const AgentConfig* opencode = find_kind(agents, "opencode");
  ASSERT_NE(opencode, nullptr);
  EXPECT_TRUE(opencode->models.empty());
  // The error text went to stderr, which the script discards, so the section is blank and the
  // configuration keeps no models.
  EXPECT_FALSE(opencode->discovered);
  EXPECT_TRUE(find_kind(agents, "pi")->discovered);
}

TEST(RemoteModels, MissingPiFilesAndOpenCodeCommandOnlyLeaveModelsOut) {
  FakeRemote machine;
  // The folder exists but both Pi files are missing: each `cat` prints nothing, and an empty
  // section does not parse as JSON, so it is treated as absent.
  machine.home_dir(".pi/agent");
  machine.home_dir(".config/opencode");
  const auto agents = remote(kTarget);
  EXPECT_EQ(kinds_and_sources(agents), (KindSources{{"pi", "dir"}, {"opencode", "dir"}}));
  for (const AgentConfig& a : agents) EXPECT_TRUE(a.models.empty()) << a.kind;
}

TEST(RemoteModels, SshFailureGivesEmptyList) {
  struct Case {
    const char* name;
    std::string ssh_body;  // empty: DASKO_SSH names no program
  };
  // The last two cases print a valid marker for claude before failing. The list must still be
  // empty, because remote() checks how the command ended before it reads any output. 255 is the
  // status ssh itself uses for its own errors; the last case ends by a signal instead.
  const Case cases[] = {
      {"ssh cannot be started", ""},
      {"connection fails after output", "printf 'claude\\tdir\\n\\0\\0\\0'\nexit 255\n"},
      {"remote shell killed", "printf 'claude\\tdir\\n'\nkill -9 $$\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeRemote machine;
    machine.populate();
    // Overrides the value set by FakeRemote and, being declared later, is undone before it. The
    // path names nothing until the program is written below.
    korvo_testing::ScopedEnv ssh({{"DASKO_SSH", machine.file("bin/no-such-ssh").string()}});
    if (!c.ssh_body.empty()) {
      machine.program("no-such-ssh", c.ssh_body);
    }
    EXPECT_TRUE(remote(kTarget).empty());
  }
}

TEST(RemoteModels, ReadsHostileOrPartialOutput) {
  const std::string store = R"({"anthropic": {"models": [{"id": "sonnet"}]}})";
  const std::string listing = "a/b\n{\"name\": \"B\"}\n";
  struct Case {
    const char* name;
    std::string output;
    KindSources expected;
    Strings pi_models;        // choices() of "pi" when listed
    Strings opencode_models;  // choices() of "opencode" when listed
  };
  // Literals with a NUL inside need the `s` suffix, since a plain one would be cut at the first
  // NUL when it becomes a std::string. In new cases, do not put a digit straight after `\0`: it
  // would be read as part of the escape. In the invalid JSON case the listing is well formed but
  // goes unused, because no marker names opencode.
  const Case cases[] = {
      {"empty output", "", {}, {}, {}},
      {"no NUL byte",
       "pi\tdir\nclaude\tbin\nopencode\tdir\n",
       {{"pi", "dir"}, {"claude", "bin"}, {"opencode", "dir"}},
       {"Default"},
       {"Default"}},
      {"codex listed without models", "codex\tbin\n\0\0\0"s, {{"codex", "bin"}}, {}, {}},
      {"line without tab ignored, later duplicate wins, CRLF",
       "pi dir\r\nclaude\tdir\r\nclaude\tbin\r\n"s,
       {{"claude", "bin"}},
       {},
       {}},
      {"unknown kinds ignored, table order kept",
       "opencode\tdir\nnot-an-agent\tdir\npi\tbin\n"s,
       {{"pi", "bin"}, {"opencode", "dir"}},
       {"Default"},
       {"Default"}},
      {"all sections",
       "pi\tdir\nopencode\tbin\n\0"s + store + "\0{}\0"s + listing,
       {{"pi", "dir"}, {"opencode", "bin"}},
       {"sonnet"},
       {"B"}},
      {"blank OpenCode section",
       "opencode\tdir\n\0\0\0 \n\t\n"s,
       {{"opencode", "dir"}},
       {},
       {"Default"}},
      {"invalid JSON and invalid UTF-8",
       "pi\tdir\n\xff\xfe\0{\"anthropic\": \0\xff{\0"s + listing,
       {{"pi", "dir"}},
       {"Default"},
       {}},
      {"bytes after a fourth NUL ignored",
       "opencode\tdir\n\0\0\0"s + listing + "\0junk\0\0"s,
       {{"opencode", "dir"}},
       {},
       {"B"}},
      {"NUL bytes only", "\0\0\0\0\0\0"s, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto agents = internal::parse_remote_probe(c.output);
    // Comes before the loop because the loop looks only at agents that are present: a missing one
    // is noticed here, not there.
    EXPECT_EQ(kinds_and_sources(agents), c.expected);
    for (const AgentConfig& a : agents) {
      if (a.kind == "pi") {
        // An agent without models still offers the single choice `Default`, and a model without a
        // name is shown by its id, such as `sonnet`.
        EXPECT_EQ(a.choices(), c.pi_models);
      } else if (a.kind == "opencode") {
        EXPECT_EQ(a.choices(), c.opencode_models);
      } else if (a.kind == "claude") {
        EXPECT_EQ(a.default_model, "Default");
      } else if (a.kind == "codex") {
        EXPECT_TRUE(a.models.empty());
      }
    }
  }
}

}  // namespace
}  // namespace korvo_client::agents
