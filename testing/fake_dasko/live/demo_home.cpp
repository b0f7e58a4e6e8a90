// testing/fake_dasko/live/demo_home.cpp — putting the demo home together: its folders, the
// shells' start-up files, and the pieces of the other files.
#include "testing/fake_dasko/live/demo_home.h"

#include <fmt/format.h>

#include <chrono>
#include <fstream>

namespace korvo_testing::fake_dasko::live {
namespace {

namespace fs = std::filesystem;

// Shell start-up files of the demo's HOME: a short prompt that names the folder, and no
// first-run questions from zsh.
constexpr std::string_view kBashrc = "PS1='demo:\\w\\$ '\n";
constexpr std::string_view kZshrc = "PROMPT='demo:%~%# '\n";

std::expected<void, std::string> write_text(const fs::path& file, std::string_view text) {
  std::error_code ec;
  // A folder that cannot be made shows up as a failed open below, so the error code is not checked
  // here.
  fs::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary);
  out << text;
  if (!out) return std::unexpected(fmt::format("cannot write {}", file.string()));
  return {};
}

}  // namespace

std::expected<DemoHome, std::string> make_demo_home(const fs::path& root, std::string_view session,
                                                    const fs::path& demo_agent) {
  std::error_code ec;
  // Absolute from here on, because paths below the root are stored in the saved state and the
  // transcripts, and those are read by programs that may run in another folder.
  DemoHome demo{fs::absolute(root, ec)};
  if (ec) return std::unexpected(fmt::format("cannot find {}: {}", root.string(), ec.message()));
  // The agent table is written last: with it in place the home is whole.
  if (fs::exists(demo.agent_table(), ec)) return demo;
  // Parents are created too, so the notes folder brings home/projects with it. The checkout is
  // missing here because make_demo_checkout() makes its own folder.
  for (const fs::path& dir : {demo.home(), demo.daemon_home(), demo.korvo_home(), demo.notes()}) {
    fs::create_directories(dir, ec);
    if (ec) return std::unexpected(fmt::format("cannot create {}: {}", dir.string(), ec.message()));
  }
  // Replaces the mode with 0700, so that group and others lose whatever the umask had left them.
  fs::permissions(demo.daemon_home(), fs::perms::owner_all, fs::perm_options::replace, ec);
  fs::permissions(demo.korvo_home(), fs::perms::owner_all, fs::perm_options::replace, ec);
  // One moment for both the transcripts and the saved state, so that their ages agree.
  const auto now =
      static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count());
  // The third pair spells out string_view because the elements of a braced list must share one
  // type; a bare literal would make it a pair with a char pointer.
  for (const auto& [file, text] :
       {std::pair{demo.home() / ".bashrc", kBashrc}, std::pair{demo.home() / ".zshrc", kZshrc},
        std::pair{
            demo.notes() / "plan.md",
            std::string_view("# This week\n\n- [x] parse the forecast\n- [ ] radar map\n")}}) {
    if (auto ok = write_text(file, text); !ok) return std::unexpected(ok.error());
  }
  if (auto ok = make_demo_checkout(demo.checkout()); !ok) return std::unexpected(ok.error());
  if (auto ok = write_transcripts(demo.home(), demo.checkout(), now); !ok) {
    return std::unexpected(ok.error());
  }
  const fs::path session_dir = demo.daemon_home() / "sessions" / std::string(session);
  fs::create_directories(session_dir, ec);
  if (ec)
    return std::unexpected(fmt::format("cannot create {}: {}", session_dir.string(), ec.message()));
  // The agent's path goes into both the state and the agent table, so it must not depend on the
  // folder the daemon starts in.
  const fs::path agent = fs::absolute(demo_agent, ec);
  if (auto ok = write_text(session_dir / "live-state.json", demo_state_text(demo, agent, now));
      !ok) {
    return std::unexpected(ok.error());
  }
  // Stays the last write: if an earlier step fails, the table is missing and the next call does
  // the work again instead of taking a half-made home for a finished one.
  if (auto ok = write_text(demo.agent_table(), demo_agent_table_text(agent)); !ok) {
    return std::unexpected(ok.error());
  }
  return demo;
}

}  // namespace korvo_testing::fake_dasko::live
