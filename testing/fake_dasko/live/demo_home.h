// testing/fake_dasko/live/demo_home.h — the home that `fake-dasko --live --demo-home DIR` makes
// for a first look at korvo: a HOME with two workspaces (a git checkout with a few commits, a
// branch, staged and unstaged changes, a Markdown file and images; and a notes folder) and an
// agent transcript history for Search and Insights; the daemon's home with its saved state
// (the workspaces' tabs, one task, one automation) and its agent table, which runs the demo's
// stand-in agent for the one agent kind the window offers there; and an empty client home.
//   auto demo = make_demo_home("/tmp/korvo-run-x", "work", agent_script);
//   // run the window with HOME=demo->home(), DASKO_HOME=demo->daemon_home(), KORVO_HOME=...
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace korvo_testing::fake_dasko::live {

struct DemoHome {
  std::filesystem::path root;

  std::filesystem::path home() const { return root / "home"; }
  std::filesystem::path daemon_home() const { return root / "dasko"; }
  std::filesystem::path korvo_home() const { return root / "korvo"; }
  std::filesystem::path checkout() const { return home() / "projects" / "weather-app"; }
  std::filesystem::path notes() const { return home() / "projects" / "notes"; }
  // The daemon's table of agent programs: {"<kind>": "<program>"}.
  std::filesystem::path agent_table() const { return daemon_home() / "agents.json"; }
};

// The agent kind the demo's stand-in answers to: the window offers Claude once ~/.claude exists,
// and the transcript history puts it there.
inline constexpr std::string_view kDemoAgentKind = "claude";

// Makes the demo home at `root` (created when missing), for the daemon session `session`, with
// `demo_agent` as the stand-in agent's program. A root that already holds a demo home is used
// as it is. The reason names the step that failed.
std::expected<DemoHome, std::string> make_demo_home(const std::filesystem::path& root,
                                                    std::string_view session,
                                                    const std::filesystem::path& demo_agent);

// The pieces, each in its own file.
std::expected<void, std::string> make_demo_checkout(const std::filesystem::path& folder);
std::expected<void, std::string> write_transcripts(const std::filesystem::path& home,
                                                   const std::filesystem::path& cwd,
                                                   std::uint64_t now_unix);
// The demo daemon's saved state, and its agent table that runs `demo_agent` for kDemoAgentKind,
// as the text of their files.
std::string demo_state_text(const DemoHome& demo, const std::filesystem::path& demo_agent,
                            std::uint64_t now_unix);
std::string demo_agent_table_text(const std::filesystem::path& demo_agent);
// A small PNG picture: a `width` x `height` gradient, uncompressed inside the zlib stream.
std::vector<std::uint8_t> gradient_png(std::uint32_t width, std::uint32_t height);

}  // namespace korvo_testing::fake_dasko::live
