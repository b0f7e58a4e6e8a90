// korvo_agent/hub/gh_test_support.cpp — the stand-in gh and the checkout of the "hub.gh." tests.
#include "korvo_agent/hub/gh_test_support.h"

#include <sstream>

namespace korvo_agent::hub::testing_support {

using korvo_client::commit_fixture::commit_all;
using korvo_client::commit_fixture::git;
using korvo_testing::read_file;
using korvo_testing::write_file;

void write_gh(const fs::path& bin, const fs::path& state) {
  const std::string s = "'" + state.string() + "'";
  write_script(
      bin / "gh",
      "n=$(cat " + s + "/count 2>/dev/null || echo 0); n=$((n+1))\n" + "echo $n > " + s +
          "/count\n" + "printf '[%s]' \"$@\" >> " + s + "/calls; echo >> " + s + "/calls\n" +
          "pwd >> " + s + "/dirs\n" + "cat > " + s + "/stdin.$n\n" + "a=" + s + "/answer/$1-$2\n" +
          "if [ -f \"$a.sleep\" ]; then echo $$ > \"$a.pid\"; exec sleep 100; fi\n" +
          "[ -f \"$a.out\" ] && cat \"$a.out\"\n" + "[ -f \"$a.err\" ] && cat \"$a.err\" >&2\n" +
          "exit $(cat \"$a.code\" 2>/dev/null || echo 0)\n");
}

GhNet::GhNet() {
  fs::create_directories(state / "answer");
  write_gh(bin.path(), state);
  answer("repo", "view",
         R"({"nameWithOwner":"octo/app","url":"https://github.com/octo/app",)"
         R"("defaultBranchRef":{"name":"main"},"viewerPermission":"WRITE"})");
  answer("pr", "list", "[]");
}

GhNet::~GhNet() = default;

void GhNet::checkout(std::string_view branch, int commits) {
  git(h.dir(), {"init", "-q", "--bare", "-b", "main", origin.string()});
  fs::create_directories(repo);
  git(repo, {"init", "-q", "-b", "main"});
  git(repo, {"remote", "add", "origin", origin.string()});
  write_file(repo / "a.txt", "a\n");
  commit_all(repo, "Start");
  git(repo, {"push", "-q", "origin", "main"});
  if (branch == "main") return;
  git(repo, {"checkout", "-q", "-b", std::string(branch)});
  for (int i = 1; i <= commits; ++i) {
    write_file(repo / "a.txt", std::string(i, 'b'));
    commit_all(repo, "Step " + std::to_string(i));
  }
}

void GhNet::answer(std::string_view first, std::string_view second, std::string_view out,
                   std::string_view err, int code) const {
  const fs::path a = state / "answer" / (std::string(first) + "-" + std::string(second));
  write_file(fs::path(a.string() + ".out"), out);
  write_file(fs::path(a.string() + ".err"), err);
  write_file(fs::path(a.string() + ".code"), std::to_string(code));
}

void GhNet::sleep_on(std::string_view first, std::string_view second) const {
  write_file(state / "answer" / (std::string(first) + "-" + std::string(second) + ".sleep"), "");
}

fs::path GhNet::pid_file(std::string_view first, std::string_view second) const {
  return state / "answer" / (std::string(first) + "-" + std::string(second) + ".pid");
}

Json GhNet::ask(std::string_view method, Json params, std::string_view machine,
                std::chrono::seconds wait) const {
  if (params.is_object() && !params.contains("path")) params["path"] = repo.string();
  const Json request{{"id", 1}, {"method", method}, {"params", params}, {"machine", machine}};
  return korvo_client::parse_json_or_discarded(h.net.ask(0, request.dump(), true, wait));
}

std::vector<std::string> GhNet::calls() const {
  std::vector<std::string> lines;
  std::istringstream in(read_file(state / "calls"));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string GhNet::last_call() const {
  const auto all = calls();
  return all.empty() ? std::string() : all.back();
}

std::string GhNet::last_stdin() const {
  std::string n = read_file(state / "count");
  while (!n.empty() && n.back() == '\n') n.pop_back();
  return read_file(state / ("stdin." + n));
}

}  // namespace korvo_agent::hub::testing_support
