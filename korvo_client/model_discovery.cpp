// korvo_client/model_discovery.cpp — detection of installed agents and their model lists on this
// machine (the lists' readers are in model_lists.cpp, the Codex app-server's probe in
// codex_models.cpp). Each probe that runs a program owns its child for the whole call and kills
// and reaps it before returning, so no agent program outlives discovery.
#include "korvo_client/model_discovery.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "korvo_client/command.h"
#include "korvo_client/internal/child_guard.h"
#include "korvo_client/internal/codex_models.h"
#include "korvo_client/internal/path_lookup.h"
#include "korvo_client/internal/utf8.h"
#include "korvo_client/json.h"
#include "korvo_client/transport.h"
#include "korvo_client/unique_fd.h"

namespace korvo_client::agents {

bool internal::is_valid_utf8(std::string_view text) {
  return korvo_client::internal::from_utf8_lossy(text) == text;
}

std::chrono::milliseconds internal::until(ProbeClock::time_point deadline) {
  const auto left = deadline - ProbeClock::now();
  if (left <= ProbeClock::duration::zero()) return std::chrono::milliseconds(0);
  return std::chrono::ceil<std::chrono::milliseconds>(left);
}

namespace {

using Clock = internal::ProbeClock;
using internal::is_valid_utf8;
using internal::until;

// Bounds on what a probe keeps of a program's output or a file. A model list is some kilobytes;
// these only stop a broken or hostile program from growing the client's memory without end.
constexpr std::size_t kMaxListing = 16 * 1024 * 1024;
constexpr std::size_t kMaxHomeJson = 16 * 1024 * 1024;
constexpr std::size_t kReadChunk = 8192;

// A file below `home` as one JSON document; nothing on any failure.
std::optional<Json> read_home_json(const std::filesystem::path& home, std::string_view relative) {
  std::ifstream in(home / relative, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text;
  std::array<char, kReadChunk> block;
  while (in.read(block.data(), block.size()) || in.gcount() > 0) {
    text.append(block.data(), static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxHomeJson) return std::nullopt;
  }
  if (in.bad() || !is_valid_utf8(text)) return std::nullopt;
  Json doc = parse_json_or_discarded(text);
  if (doc.is_discarded()) return std::nullopt;
  return doc;
}

// How often the exit of an OpenCode child that has closed its output is checked.
constexpr auto kExitPoll = std::chrono::milliseconds(5);

// The whole of `opencode models --verbose`, or nothing when it cannot be started, does not finish
// its output in time, writes too much or writes text that is not UTF-8.
std::optional<std::string> opencode_listing(std::chrono::milliseconds limit) {
  const auto program = korvo_client::internal::find_on_path("opencode");
  if (!program) return std::nullopt;
  UniqueFd null_in(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  UniqueFd null_err(::open("/dev/null", O_WRONLY | O_CLOEXEC));
  if (null_in.get() < 0 || null_err.get() < 0) return std::nullopt;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  UniqueFd read_end(fds[0]);
  UniqueFd write_end(fds[1]);
  auto pid = transport::internal::spawn_process(
      transport::internal::exec_image(Command(*program).arg("models").arg("--verbose")),
      {null_in.get(), write_end.get(), null_err.get()});
  if (!pid) return std::nullopt;
  korvo_client::internal::ChildGuard child(*pid);
  write_end = UniqueFd();

  const auto deadline = Clock::now() + limit;
  std::string text;
  for (;;) {
    const auto wait = until(deadline);
    if (wait.count() == 0) return std::nullopt;
    pollfd watch{.fd = read_end.get(), .events = POLLIN, .revents = 0};
    const int ready = ::poll(&watch, 1, static_cast<int>(wait.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    std::array<char, kReadChunk> block;
    const ssize_t n = ::read(read_end.get(), block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    text.append(block.data(), static_cast<std::size_t>(n));
    if (text.size() > kMaxListing) return std::nullopt;
  }
  // The exit status does not matter, but the child is reaped here. One that closed its output
  // and lingers gets the rest of the time limit, then the guard kills it.
  while (!child.try_reap() && until(deadline).count() > 0) std::this_thread::sleep_for(kExitPoll);
  if (!is_valid_utf8(text)) text.clear();
  return text;
}

std::optional<std::string> find_installed(const std::filesystem::path& home,
                                          const AgentSpec& spec) {
  for (std::string_view dir : spec.dirs) {
    std::error_code ec;
    if (std::filesystem::is_directory(home / dir, ec)) return "~/" + std::string(dir);
  }
  for (std::string_view binary : spec.binaries) {
    if (korvo_client::internal::find_on_path(binary)) return "bin:" + std::string(binary);
  }
  return std::nullopt;
}

std::optional<AgentConfig> detect_local(const std::filesystem::path& home, const AgentSpec& spec,
                                        const internal::ProbeLimits& limits) {
  auto source = find_installed(home, spec);
  if (!source) return std::nullopt;
  AgentConfig config = AgentConfig::make(spec, std::move(*source));
  if (config.kind == "pi") {
    apply_pi_models(config, read_home_json(home, ".pi/agent/models-store.json"),
                    read_home_json(home, ".pi/agent/settings.json"));
  } else if (config.kind == "codex") {
    config.models = internal::codex_models(limits.codex_reply);
    config.discovered = !config.models.empty();
    pick_default_model(config);
  } else if (config.kind == "claude") {
    claude_models(config);
  } else if (config.kind == "opencode") {
    if (auto text = opencode_listing(limits.opencode_listing)) {
      config.models = parse_opencode_models(*text);
      config.discovered = !config.models.empty();
      pick_default_model(config);
    }
  }
  return config;
}

}  // namespace

std::vector<AgentConfig> discover_models_for(const std::filesystem::path& home) {
  return internal::discover_models_for(home, internal::ProbeLimits{});
}

std::vector<AgentConfig> internal::discover_models_for(const std::filesystem::path& home,
                                                       const ProbeLimits& limits) {
  std::vector<AgentConfig> found;
  for (const AgentSpec& spec : kKnownAgents) {
    if (auto config = detect_local(home, spec, limits)) found.push_back(std::move(*config));
  }
  return found;
}

}  // namespace korvo_client::agents
