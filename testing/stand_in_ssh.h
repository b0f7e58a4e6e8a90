// testing/stand_in_ssh.h — a scripted ssh for the control-tunnel tests, where no real server is
// needed: remote shell commands run here through fake-ssh with HOME set to the test's folder, and
// a reverse forward (-R) is played by a local process that records its pid and then opens at
// once, never opens by itself, or fails at once. The remote check for the forwarded socket
// ("test -S ...") is answered by the stand-in: the forward is open once the file "opened" exists
// in the work folder and while the newest forward still runs. The real server tests check the
// socket itself.
//   write_stand_in_ssh(dir / "ssh", {.fake_ssh = FAKE_SSH_PATH, .work = dir});
//   korvo_testing::ScopedEnv env({{"DASKO_SSH", (dir / "ssh").string()}});
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "korvo_client/ssh_target.h"
#include "testing/temp_dir.h"

namespace korvo_testing {

struct StandInSsh {
  enum class Forward {
    Serve,      // opens at once and runs until killed
    Hold,       // runs until killed; opens only when the test makes the file "opened"
    FailLoud,   // prints ssh's refusal and exits 255
    FailQuiet,  // exits 3 without a word
  };
  std::filesystem::path fake_ssh = {};  // testing/fake_dasko/fake-ssh
  std::filesystem::path work = {};      // the working folder of every command; "forwards" lies here
  // HOME of remote commands (any text, also empty or relative); none: `work`/home.
  std::optional<std::string> home = std::nullopt;
  Forward forward = Forward::Serve;
  bool shell_fails_quietly = false;  // remote shell commands exit 1 without a word
};

inline constexpr std::string_view kStandInRefusal =
    "Error: remote port forwarding failed for listen path";

// Writes the stand-in to `script` through a temporary file and a rename, so that a command
// starting at that moment runs either the old script or the new one, never half of one.
inline void write_stand_in_ssh(const std::filesystem::path& script, const StandInSsh& ssh) {
  using korvo_client::transport::quote;
  std::string forward;
  switch (ssh.forward) {
    case StandInSsh::Forward::Serve:
      forward = ": > opened; exec sleep 300";
      break;
    case StandInSsh::Forward::Hold:
      forward = "exec sleep 300";
      break;
    case StandInSsh::Forward::FailLoud:
      forward = fmt::format("echo {} >&2; exit 255", quote(kStandInRefusal));
      break;
    case StandInSsh::Forward::FailQuiet:
      forward = "exit 3";
      break;
  }
  const std::string home = ssh.home.value_or((ssh.work / "home").string());
  const std::string shell =
      ssh.shell_fails_quietly
          ? std::string("exit 1")
          : fmt::format("HOME={} exec {} \"$@\"", quote(home), quote(ssh.fake_ssh.string()));
  const std::string text = fmt::format(
      "#!/bin/sh\n"
      "cd {work} || exit 255\n"
      "forward=\n"
      "previous=\n"
      "for word in \"$@\"; do\n"
      "  [ \"$previous\" = -R ] && forward=$word\n"
      "  previous=$word\n"
      "done\n"
      "if [ -n \"$forward\" ]; then\n"
      "  echo $$ >> forwards\n"
      "  {forward}\n"
      "fi\n"
      "case \"$*\" in\n"
      "  *'test -S '*)\n"
      "    [ -e opened ] && kill -0 \"$(tail -n 1 forwards)\" 2>/dev/null\n"
      "    exit ;;\n"
      "esac\n"
      "{shell}\n",
      fmt::arg("work", quote(ssh.work.string())), fmt::arg("forward", forward),
      fmt::arg("shell", shell));
  const std::filesystem::path temporary = script.string() + ".new";
  write_file(temporary, text);
  std::filesystem::permissions(temporary, std::filesystem::perms::owner_all);
  std::filesystem::rename(temporary, script);
}

// The pids of the forwards the stand-in has started in `work`, in order.
inline std::vector<pid_t> stand_in_forwards(const std::filesystem::path& work) {
  std::istringstream lines(read_file(work / "forwards"));
  std::vector<pid_t> pids;
  for (pid_t pid = 0; lines >> pid;) pids.push_back(pid);
  return pids;
}

}  // namespace korvo_testing
