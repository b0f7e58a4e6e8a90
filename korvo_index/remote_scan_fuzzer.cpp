// korvo_index/remote_scan_fuzzer.cpp — libFuzzer target for the readers of what the listing and
// sniffing scripts print on a remote machine: that machine is not ours to trust. Any output must
// give records or nothing, never a crash; a listed file lies in its agent's folder under a
// transcript's name, and each sniffed record's lines read as session facts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "korvo_index/facts.h"
#include "korvo_index/model.h"
#include "korvo_index/remote_scan.h"
#include "korvo_index/scan.h"
#include "korvo_index/usage.h"

namespace {

namespace scan = korvo_index::scan;

void require(bool holds) {
  if (!holds) __builtin_trap();
}

void check_listing_line(std::string_view line) {
  auto file = scan::parse_listing_line(line);
  if (!file) return;
  require(scan::agent_of_path(file->path) == file->agent);
  const std::size_t slash = file->path.rfind('/');
  require(scan::keeps_file_name(
      file->agent,
      std::string_view(file->path).substr(slash == std::string::npos ? 0 : slash + 1)));
}

void check_usage_line(std::string_view line) {
  auto turn = scan::parse_usage_line(line);
  if (!turn) return;
  require(turn->input || turn->output || turn->cache_read || turn->cache_write);
  require(!turn->model.starts_with('<'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view output(reinterpret_cast<const char*>(data), size);
  for (const auto& file : scan::parse_sniff_output(output)) {
    const auto agent = scan::agent_of_path(file.path).value_or(korvo_index::Agent::Claude);
    (void)scan::session_meta(agent, "session", file.head, file.titles);
  }
  std::string_view rest = output;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    check_listing_line(line);
    check_usage_line(line);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return 0;
}
