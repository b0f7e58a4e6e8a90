#include "korvo/gui/jobs/host_jobs.h"

#include <fmt/format.h>

#include "korvo/gui/jobs/snapshot_messages.h"
#include "korvo_client/git.h"
#include "korvo_client/ports.h"

namespace korvo::gui::jobs {

ChangesMessage discard_changes(HostTarget host, std::string repository, std::string path,
                               bool untracked) {
  constexpr char kFallback[] = "couldn't discard the changes";
  const auto done =
      untracked ? korvo_client::git::run(host_of(host), repository,
                                         {"--literal-pathspecs", "clean", "-f", "-d", "-q", "--"},
                                         {path}, kFallback)
                : korvo_client::git::run(host_of(host), repository,
                                         {"--literal-pathspecs", "checkout", "-q", "--"}, {path},
                                         kFallback);
  if (!done) return ActionOutcome{true, done.error()};
  return ActionOutcome{false, "discarded the changes"};
}

PortsMessage stop_listener(HostTarget host, std::uint32_t pid, std::uint16_t port) {
  const auto done = korvo_client::ports::kill_process(host_of(host), pid, port);
  if (!done) return ActionOutcome{true, done.error()};
  return ActionOutcome{false, fmt::format("stopped process {}", pid)};
}

}  // namespace korvo::gui::jobs
