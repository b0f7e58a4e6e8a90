// testing/stub_dasko.cpp — the stub's script: a log line per call, then a case over its words.
#include "testing/stub_dasko.h"

#include <fmt/format.h>

#include <sstream>

#include "korvo_client/ssh_target.h"

namespace korvo_testing {
namespace {

namespace fs = std::filesystem;
using korvo_client::transport::quote;

constexpr std::string_view kListPattern = "machine list --json";

// `pattern` as a case pattern of sh: the literal runs quoted, "*" left as the shell's own.
std::string case_pattern(std::string_view pattern) {
  // "machine enable *" becomes the quoted literal "machine enable " followed by a bare *, so
  // blanks and other shell characters in the literal match only themselves.
  std::string out;
  std::size_t start = 0;
  while (true) {
    const std::size_t star = pattern.find('*', start);
    // Without a further star the count is npos minus start, which still reaches past the end, so
    // substr takes the whole rest.
    const std::string_view literal = pattern.substr(start, star - start);
    if (!literal.empty()) out += quote(literal);
    if (star == std::string_view::npos) break;
    out += '*';
    start = star + 1;
  }
  // An empty pattern must still be a word of sh; '' matches a call without words.
  return out.empty() ? "''" : out;
}

}  // namespace

StubDasko::StubDasko(Placement placement) {
  // Takes the first place in answers_, so a later "*" cannot hide the machine list, and writes the
  // script before DASKO_BIN names it.
  set_list(R"({"machines": []})");
  if (placement == Placement::DaskoBin) {
    env_.emplace(std::initializer_list<ScopedEnv::Change>{{"DASKO_BIN", path_.string()},
                                                          {"DASKO_SESSION", "elsewhere"}});
  }
}

void StubDasko::set_list(const std::string& json) {
  StubReply reply;
  reply.out = json;
  reply.out += '\n';
  answer(std::string(kListPattern), std::move(reply));
}

void StubDasko::answer(const std::string& pattern, StubReply reply) {
  // Replacing in place keeps the pattern's rank, since sh runs the first case that matches.
  for (auto& [known, old] : answers_) {
    if (known == pattern) {
      old = std::move(reply);
      write_script();
      return;
    }
  }
  answers_.emplace_back(pattern, std::move(reply));
  write_script();
}

void StubDasko::write_script() const {
  std::string cases;
  for (std::size_t i = 0; i < answers_.size(); ++i) {
    const auto& [pattern, reply] = answers_[i];
    // Replies go through files and cat, so their bytes need no shell escaping.
    const fs::path out = dir_.path() / fmt::format("reply-{}.out", i);
    const fs::path err = dir_.path() / fmt::format("reply-{}.err", i);
    write_file(out, reply.out);
    write_file(err, reply.err);
    cases += fmt::format("  {})\n    {}\n    cat {}\n    cat {} >&2\n    exit {} ;;\n",
                         case_pattern(pattern), reply.script.empty() ? ":" : reply.script,
                         quote(out.string()), quote(err.string()), reply.exit);
  }
  // The call is logged before the shift, so "--session s1 machine list --json" is recorded whole
  // yet matched as "machine list --json". Calls that match no case reach the final exit 0.
  const std::string text = fmt::format(
      "#!/bin/sh\n"
      "printf '%s\\t%s\\t%s\\n' \"$*\" \"${{DASKO_HOME-}}\" \"${{DASKO_SESSION-unset}}\" >> {}\n"
      "[ \"$1\" = --session ] && shift 2\n"
      "case \"$*\" in\n"
      "{}"
      "esac\n"
      "exit 0\n",
      quote(log_.string()), cases);
  // Through a rename, so that no call ever runs half a script.
  const fs::path temporary = path_.string() + ".new";
  // Made executable before the rename, so path_ never names a script that cannot be run.
  write_file(temporary, text);
  fs::permissions(temporary, fs::perms::owner_all);
  fs::rename(temporary, path_);
}

// Before the first call there is no log; read_file then gives "" and the result is empty.
std::vector<StubCall> StubDasko::calls() const {
  std::vector<StubCall> calls;
  std::istringstream lines(read_file(log_));
  for (std::string line; std::getline(lines, line);) {
    StubCall call;
    // For "machine enable m1", "/tmp/h" and "unset" the tabs stand at 17 and 24, so home is the 24
    // - 17 - 1 = 6 characters from 18.
    const std::size_t first = line.find('\t');
    const std::size_t second = line.find('\t', first + 1);
    call.words = line.substr(0, first);
    if (first != std::string::npos) call.home = line.substr(first + 1, second - first - 1);
    if (second != std::string::npos) call.session = line.substr(second + 1);
    calls.push_back(std::move(call));
  }
  return calls;
}

std::vector<std::string> StubDasko::words() const {
  std::vector<std::string> words;
  for (auto& call : calls()) words.push_back(std::move(call.words));
  return words;
}

}  // namespace korvo_testing
