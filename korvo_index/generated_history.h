// korvo_index/generated_history.h — a long Claude Code history made up for the scan's benchmark
// and tests: sessions of user prompts, assistant turns with usage and large tool results, as
// Claude Code writes them, in files of a given size spread over 40 project folders.
//   write_generated_history(home / ".claude/projects", 200ull << 20, 2ull << 20);
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>

namespace korvo_index::testing {

// One turn of a session: a prompt, the assistant's tool call with its usage, the tool's result
// and the assistant's answer with usage, as Claude Code writes them.
inline std::string generated_turn(int session, int n) {
  const std::string at = fmt::format("2026-01-{:02}T{:02}:{:02}:{:02}.000Z", 1 + session % 28,
                                     n / 60 % 24, n % 60, session % 60);
  const std::string result(2400 + (n * 37) % 1600, 'r');
  return fmt::format(
      R"({{"parentUuid":"p{0}","isSidechain":false,"userType":"external","cwd":"/work/app{1}","sessionId":"s{1}","version":"2.0.1","gitBranch":"main","type":"user","message":{{"role":"user","content":"Please look at step {0} of the build and fix what fails there"}},"uuid":"u{0}","timestamp":"{2}"}})"
      "\n"
      R"({{"parentUuid":"u{0}","isSidechain":false,"cwd":"/work/app{1}","sessionId":"s{1}","type":"assistant","message":{{"id":"msg_{1}_{0}a","type":"message","role":"assistant","model":"claude-sonnet-4-5-20250929","content":[{{"type":"tool_use","id":"toolu_{0}","name":"Bash","input":{{"command":"make -C build step{0}","description":"Build step {0}"}}}}],"stop_reason":"tool_use","usage":{{"input_tokens":{3},"cache_creation_input_tokens":812,"cache_read_input_tokens":40211,"output_tokens":96,"service_tier":"standard"}}}},"uuid":"a{0}","timestamp":"{2}"}})"
      "\n"
      R"({{"parentUuid":"a{0}","isSidechain":false,"cwd":"/work/app{1}","sessionId":"s{1}","type":"user","message":{{"role":"user","content":[{{"tool_use_id":"toolu_{0}","type":"tool_result","content":"{4}","is_error":false}}]}},"uuid":"r{0}","timestamp":"{2}"}})"
      "\n"
      R"({{"parentUuid":"r{0}","isSidechain":false,"cwd":"/work/app{1}","sessionId":"s{1}","type":"assistant","message":{{"id":"msg_{1}_{0}b","type":"message","role":"assistant","model":"claude-sonnet-4-5-20250929","content":[{{"type":"text","text":"Step {0} builds now: the include path was missing."}}],"stop_reason":"end_turn","usage":{{"input_tokens":{3},"cache_creation_input_tokens":120,"cache_read_input_tokens":41023,"output_tokens":311,"service_tier":"standard"}}}},"uuid":"b{0}","timestamp":"{2}"}})"
      "\n",
      n, session, at, 3 + n % 50, result);
}

// Writes sessions of about `file_bytes` each below `projects` until `total_bytes` are written.
inline void write_generated_history(const std::filesystem::path& projects,
                                    std::uint64_t total_bytes, std::uint64_t file_bytes) {
  std::uint64_t written = 0;
  for (int session = 0; written < total_bytes; ++session) {
    const std::filesystem::path folder = projects / fmt::format("-work-app{}", session % 40);
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / fmt::format("{:08x}-5b1d-4c8e-9a77-3d2e1f0a6b5c.jsonl", session),
                      std::ios::binary);
    std::uint64_t bytes = 0;
    for (int n = 0; bytes < file_bytes; ++n) {
      const std::string lines = generated_turn(session, n);
      out << lines;
      bytes += lines.size();
    }
    written += bytes;
  }
}

}  // namespace korvo_index::testing
