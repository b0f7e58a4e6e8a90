// korvo_index/scan_test_fixture.h — what the scanning, reading and refresh tests share: transcript
// lines of both agents, a fixture home, and a stand-in `ssh` that runs the remote script on this
// machine under a chosen shell with HOME set to the fixture home, logging the first line of every
// script it runs.
//   SshStandIn ssh(dir.path(), home, "dash");
//   korvo_testing::ScopedEnv env({{"DASKO_SSH", ssh.program().string()}});
#pragma once

#include <sys/stat.h>
#include <sys/time.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "korvo_client/ssh_target.h"
#include "testing/temp_dir.h"

namespace korvo_index::testing {

// A Claude user record.
inline std::string claude_user(std::string_view text, std::string_view cwd = "/work/app",
                               std::string_view at = "2026-01-05T10:00:00.000Z") {
  return fmt::format(
      R"({{"type":"user","cwd":"{}","gitBranch":"main","timestamp":"{}","message":{{"role":"user","content":"{}"}}}})",
      cwd, at, text);
}

// A Claude assistant record with usage.
inline std::string claude_assistant(std::string_view id, int input, int output,
                                    std::string_view at = "2026-01-05T10:00:05.000Z",
                                    std::string_view model = "claude-sonnet-4-5") {
  return fmt::format(
      R"({{"type":"assistant","timestamp":"{}","message":{{"id":"{}","model":"{}","role":"assistant","content":[{{"type":"text","text":"done"}}],"usage":{{"input_tokens":{},"output_tokens":{},"cache_read_input_tokens":7,"cache_creation_input_tokens":3}}}}}})",
      at, id, model, input, output);
}

inline std::string claude_ai_title(std::string_view title) {
  return fmt::format(R"({{"type":"ai-title","aiTitle":"{}"}})", title);
}

inline std::string pi_session(std::string_view id, std::string_view cwd = "/work/pi") {
  return fmt::format(
      R"({{"type":"session","id":"{}","cwd":"{}","timestamp":"2026-01-06T08:00:00.000Z"}})", id,
      cwd);
}

inline std::string pi_user(std::string_view text) {
  return fmt::format(
      R"({{"type":"message","id":"u1","timestamp":"2026-01-06T08:00:01.000Z","message":{{"role":"user","content":[{{"type":"text","text":"{}"}}]}}}})",
      text);
}

inline std::string pi_assistant(std::string_view id, int input, std::string_view cost_total) {
  return fmt::format(
      R"({{"type":"message","id":"{}","timestamp":"2026-01-06T08:00:09.000Z","message":{{"role":"assistant","model":"claude-opus-4-5","content":[{{"type":"text","text":"ok"}}],"usage":{{"input":{},"output":20,"cacheRead":5,"cacheWrite":1,"cost":{{"total":{}}}}}}}}})",
      id, input, cost_total);
}

inline std::string lines(const std::vector<std::string>& each) {
  std::string out;
  for (const auto& line : each) out += line + "\n";
  return out;
}

// Sets the modification time, so that a rewrite is told apart from the first version even within
// one second.
inline void set_mtime(const std::filesystem::path& path, long seconds) {
  const timeval times[2] = {{seconds, 0}, {seconds, 0}};
  ::utimes(path.c_str(), times);
}

// A home with two Claude sessions (one in a project folder named a b'c), one Claude sub-agent file
// and one Pi session.
inline std::vector<std::filesystem::path> write_fixture_home(const std::filesystem::path& home) {
  using korvo_testing::write_file;
  const auto claude = home / ".claude/projects";
  const auto pi = home / ".pi/agent/sessions";
  std::vector<std::filesystem::path> written = {
      claude / "-work-app/0f9c2a4e-5b1d-4c8e-9a77-3d2e1f0a6b5c.jsonl",
      claude / "a b'c/7d1e0b3a-1111-4c8e-9a77-3d2e1f0a6b5c.jsonl",
      pi / "--work-pi--/2026-01-06T08-00-00-000Z_5a6b.jsonl",
  };
  write_file(
      written[0],
      lines({claude_user("<command-name>/clear</command-name>"), claude_user("Fix the login page"),
             claude_assistant("msg_1", 100, 10), claude_assistant("msg_1", 100, 30),
             claude_assistant("msg_2", 5, 1, "2026-01-05T11:30:00.000Z"),
             claude_ai_title("Login fix")}));
  write_file(written[1], lines({claude_user("quote's folder", "/work/a b'c"),
                                claude_assistant("msg_9", 1, 2)}));
  write_file(claude / "-work-app/agent-1234.jsonl", lines({claude_assistant("msg_a", 1, 1)}));
  write_file(written[2], lines({pi_session("5a6b"), pi_user("Add a cache"),
                                pi_assistant("e1", 40, "0.0123456")}));
  long stamp = 1767600000;
  for (const auto& path : written) set_mtime(path, stamp++);
  return written;
}

// Transcripts that test the line reading at its edges, below `home`'s agent folders: lines ended
// by "\r\n", by white space and by nothing; bytes that are not UTF-8 inside and outside strings;
// empty, cut and repeated lines; head lines past the twelfth; titles of every kind, more than
// once; messages repeated far apart; a cut last line; a Pi session; an empty file; and, with
// `huge_line_bytes` > 0, a file whose assistant turn is a line of that many bytes.
inline std::vector<std::filesystem::path> write_edge_transcripts(const std::filesystem::path& home,
                                                                 std::size_t huge_line_bytes = 0) {
  using korvo_testing::write_file;
  const auto claude = home / ".claude/projects/-work-edge";
  std::vector<std::filesystem::path> written = {
      claude / "1e000000-0000-4000-8000-000000000001.jsonl",
      claude / "1e000000-0000-4000-8000-000000000002.jsonl",
      claude / "1e000000-0000-4000-8000-000000000003.jsonl",
      home / ".pi/agent/sessions/--work-edge--/2026-01-07T08-00-00-000Z_e1.jsonl",
  };
  std::vector<std::string> edges = {
      R"({"type":"custom-title","customTitle":"first"})",
      "",
      claude_user("caf\xff bytes"),
      claude_assistant("msg_1", 10, 1),
      claude_ai_title("Edge cases") + "\r",
      claude_user("ends in blanks") + " \t",
      claude_user("ends in an ideographic space") + "\xe3\x80\x80",
      R"({"type":"assistant","timestamp":"2026-01-05T10:00:05.000Z","message":{"id":"msg_u",)"
      R"("model":"m","content":[{"type":"text","text":"\xfe\xff"}],"usage":{"input_tokens":3}}})",
      R"({"type":"assistant",)"
      "\xff"
      R"("timestamp":"2026-01-05T10:00:05Z","message":{"usage":{"input_tokens":4}}})",
      R"({"type":"user","cwd":"/work/cut")",
      "\r",
  };
  for (int i = 0; i < 14; ++i) {
    edges.push_back(claude_user(fmt::format("prompt {}", i)));
    edges.push_back(claude_assistant(fmt::format("msg_{}", 2 + i % 3), 5 + i, i,
                                     fmt::format("2026-01-05T{:02}:00:00.000Z", 10 + i)));
  }
  edges.push_back(R"({"type":"session_info","name":"info"})");
  edges.push_back(claude_ai_title("Edge cases, later"));
  edges.push_back(R"({"type":"custom-title","customTitle":"mine"})");
  edges.push_back(claude_assistant("msg_1", 10, 99, "2026-01-06T00:00:00.000Z"));
  write_file(written[0], lines(edges) + claude_assistant("msg_last", 1, 1));

  const std::string cut = claude_assistant("msg_cut", 7, 7);
  write_file(written[1], lines({claude_user("cut short"), claude_assistant("msg_kept", 2, 3)}) +
                             cut.substr(0, cut.size() / 2));

  std::string huge;
  if (huge_line_bytes > 0) {
    huge = fmt::format(
        R"({{"type":"assistant","timestamp":"2026-01-05T10:00:00Z","message":{{"id":"msg_huge","model":"m","content":[{{"type":"text","text":"{}"}}],"usage":{{"input_tokens":9,"output_tokens":1}}}}}})",
        std::string(huge_line_bytes, 'y'));
  }
  write_file(written[2],
             lines({claude_user("a long one"), huge, claude_assistant("msg_after", 1, 2),
                    claude_ai_title("After the long line")}));

  write_file(written[3],
             lines({pi_session("e1"), pi_user("Edge of Pi"), pi_assistant("p1", 40, "0.5"),
                    R"({"type":"session_info","name":"Pi info"})", pi_assistant("p1", 41, "1e-3"),
                    pi_assistant("p2", 1, "-1")}));
  write_file(claude / "1e000000-0000-4000-8000-000000000004.jsonl", "");
  return written;
}

// How a stand-in ssh fails instead of running the script: its exit code and what it prints to
// standard error.
struct SshFailure {
  int exit_code = 255;
  std::string stderr_text;
};

// The stand-in ssh: drops ssh's options and the destination, unquotes the remote words as the
// remote login shell would, and runs the "/bin/sh -c SCRIPT" they hold as `shell` -c SCRIPT, with
// HOME set to `home`. Each run appends the first line of its script to runs(); with
// `count_sniffed_paths` a sniffing run only adds the number of paths it was given to that line.
class SshStandIn {
 public:
  SshStandIn(const std::filesystem::path& dir, const std::filesystem::path& home,
             std::string_view shell, std::optional<SshFailure> failure = std::nullopt,
             bool count_sniffed_paths = false)
      : program_(dir / "ssh-stand-in"), log_(dir / "ssh-runs.log") {
    using korvo_client::transport::quote;
    std::ofstream out(program_);
    out << "#!/bin/sh\n"
        << "while [ $# -gt 0 ]; do\n"
        << "  case \"$1\" in -o | -O | -L | -R) shift 2 ;; -T | -N) shift ;; -*) exit 255 ;;"
        << " *) break ;; esac\n"
        << "done\n"
        << "shift\n"
        << "eval \"set -- $*\"\n"
        << "first=$(printf '%s\\n' \"$3\" | head -n 1)\n";
    if (count_sniffed_paths) {
      out << "case \"$first\" in 'while IFS= read -r p; do')"
          << " first=\"$first $(wc -l | tr -d ' ')\" ;; esac\n";
    }
    out << "printf '%s\\n' \"$first\" >> " << quote(log_.string()) << "\n";
    if (count_sniffed_paths) {
      out << "case \"$first\" in 'while IFS= read -r p; do'*) exit 0 ;; esac\n";
    }
    if (failure) {
      if (!failure->stderr_text.empty())
        out << "printf '%s\\n' " << quote(failure->stderr_text) << " >&2\n";
      out << "exit " << failure->exit_code << "\n";
    }
    out << "HOME=" << quote(home.string()) << " exec " << shell << " \"$2\" \"$3\"\n";
    out.close();
    ::chmod(program_.c_str(), 0755);
  }

  const std::filesystem::path& program() const { return program_; }

  // The first line of each script run so far.
  std::vector<std::string> runs() const {
    std::vector<std::string> out;
    std::istringstream in(korvo_testing::read_file(log_));
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }

 private:
  std::filesystem::path program_;
  std::filesystem::path log_;
};

inline korvo_client::transport::SshTarget stand_in_target() {
  return korvo_client::transport::SshTarget{"box", "dasko", std::nullopt};
}

}  // namespace korvo_index::testing
