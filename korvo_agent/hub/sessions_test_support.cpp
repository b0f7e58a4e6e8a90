// korvo_agent/hub/sessions_test_support.cpp — the fixture home and request helpers of the
// "hub.sessions" tests.
#include "korvo_agent/hub/sessions_test_support.h"

#include <fmt/format.h>

#include <vector>

#include "korvo_index/scan_test_fixture.h"
#include "testing/temp_dir.h"

namespace korvo_agent::hub::testing_support {
namespace {

namespace fs = std::filesystem;
namespace fixture = korvo_index::testing;
using korvo_testing::write_file;

// A Claude prompt on a branch of its own.
std::string claude_prompt(std::string_view text, std::string_view branch) {
  return fmt::format(
      R"({{"type":"user","cwd":"/w","gitBranch":"{}","timestamp":"2026-01-05T10:00:00.000Z","message":{{"role":"user","content":"{}"}}}})",
      branch, text);
}

// A Claude user line that carries the working directory but no prompt text: no title.
std::string claude_tool_result_only() {
  return R"({"type":"user","cwd":"/w","gitBranch":"main","message":{"role":"user","content":[{"type":"tool_result","tool_use_id":"t","content":"ok"}]}})";
}

fs::path write_at(const fs::path& path, const std::vector<std::string>& lines, long mtime) {
  write_file(path, fixture::lines(lines));
  fixture::set_mtime(path, mtime);
  return path;
}

}  // namespace

SessionsHome::SessionsHome(const fs::path& home, int fillers) {
  const fs::path claude = home / ".claude/projects/-w";
  const fs::path pi = home / ".pi/agent/sessions/--p--";
  a = write_at(claude / (kIdA + ".jsonl"),
               {claude_prompt("Start the work", "feature/oauth-flow"),
                fixture::claude_ai_title("fix the login page layout")},
               kT + 10);
  b = write_at(claude / (kIdB + ".jsonl"), {claude_prompt("Tidy the README", "main")}, kT + 9);
  c = write_at(claude / (kIdC + ".jsonl"), {claude_tool_result_only()}, kT + 11);
  d = write_at(pi / "2026-01-06T08-00-00-000Z_5a6b.jsonl",
               {fixture::pi_session("5a6b", "/p"), fixture::pi_user("Add a cache")}, kT + 8);
  e = write_at(
      pi / "2026-01-07T00-00-00-000Z_other.jsonl",
      {fixture::pi_session("hidden-id-77", "/p"), fixture::pi_user("Refactor the parser")},
      kT + 7);
  f = write_at(pi / "2026-01-08T00-00-00-000Z_f00d.jsonl", {fixture::pi_session("f00d", "/p")},
               kT + 12);
  for (int i = 0; i < fillers; ++i) {
    write_at(pi / fmt::format("fill-{:03}.jsonl", i),
             {fixture::pi_session(fmt::format("fill{}", i), "/p"),
              fixture::pi_user(fmt::format("filler {}", i))},
             kT - 1 - i);
  }
  g = write_at(pi / "2025-01-01T00-00-00-000Z_ancient.jsonl",
               {fixture::pi_session("old-id-99", "/p"), fixture::pi_user("Ancient work")},
               kT - 1000);
}

Json sessions_request(const Json& params, std::string_view machine) {
  return Json{{"id", 1}, {"method", "hub.sessions"}, {"params", params}, {"machine", machine}};
}

std::string ids_of(const Json& reply) {
  if (!reply.contains("result")) return reply.dump();
  std::string ids;
  for (const Json& s : reply["result"]["sessions"])
    ids += (ids.empty() ? "" : " ") + s["session_id"].get<std::string>();
  return ids;
}

}  // namespace korvo_agent::hub::testing_support
