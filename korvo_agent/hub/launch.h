// korvo_agent/hub/launch.h — starting an agent, or a plain terminal, in a workspace for a
// device: open the workspace, open a tab, start in its shell, make sure it started in the
// workspace's folder, answer the device, then type the device's first prompt. Runs on a blocking
// worker with the machine's launch gate held through the start steps only, so the next launch
// may begin while this one still types its prompt.
//   launch_for_hub(client, request, std::move(gate_permit), std::move(reply));
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_agent/hub/reply.h"
#include "korvo_agent/internal/once_cell.h"
#include "korvo_agent/internal/semaphore.h"
#include "korvo_client/channel.h"
#include "korvo_client/control_fwd.h"

namespace korvo_agent::hub {

// What a device asked to start. Borrowed by the launch for its length.
struct LaunchRequest {
  std::string kind;  // "terminal" for a plain shell, else an agent kind such as "claude"
  std::string workspace_path;
  std::string workspace_id;  // may be empty
  std::string prompt;        // may be empty
  std::vector<std::string> args;
  bool resolve = false;  // the daemon runs on this computer: paths may be resolved here
};

// A prompt refused as not ready yet is tried again this often ...
inline constexpr std::chrono::milliseconds kPromptRetry{750};
// ... until this long after the first try.
inline constexpr std::chrono::seconds kPromptDeadline{90};
// Names of the agents a launch starts are at most this long.
inline constexpr std::size_t kAgentNameLimit = 32;

// Where the prompt's retries read the time and wait; tests drive both by hand.
struct LaunchTiming {
  std::function<std::chrono::steady_clock::time_point()> now = std::chrono::steady_clock::now;
  std::function<void(std::chrono::milliseconds)> sleep;  // empty: this thread sleeps
};

// Where a launch's one outcome goes: the request waiting on the channel, and, for a request with
// an idempotency key, the key's cell, so that a repeat gets it even after the request that
// started the launch has stopped waiting. A reply that goes nowhere fills the cell with
// "internal" / "hub.run launch task ended early" when it is dropped.
class LaunchReply {
 public:
  LaunchReply(korvo_client::channel::Sender<Outcome> to_request,
              std::shared_ptr<internal::OnceCell<Outcome>> kept)
      : to_request_(std::move(to_request)), kept_(std::move(kept)) {}
  LaunchReply(LaunchReply&&) = default;
  LaunchReply& operator=(LaunchReply&&) = delete;
  ~LaunchReply();

  // Hands `outcome` over; true when someone will read it: the waiting request or the key's cell.
  bool deliver(Outcome outcome);

 private:
  korvo_client::channel::Sender<Outcome> to_request_;
  std::shared_ptr<internal::OnceCell<Outcome>> kept_;
  bool delivered_ = false;
};

// The failure a "hub.run" request answers when it stops waiting for its launch (its time limit,
// a lost device): "timeout" / "the machine did not answer in time".
Json launch_timeout();

// The launch: sends exactly one outcome through `reply`, after giving `gate` back. The success
// reply is {"started":true,"name":N,"pane":P,"prompt":"queued"|"none"}; a wrong folder or a
// missing shell answers "wrong_directory", a daemon error "agent.start"'s client failure. A
// prompt that cannot be typed is reported on standard error only. Blocks.
void launch_for_hub(korvo_client::control::ControlClient& client, const LaunchRequest& request,
                    internal::FifoSemaphore::Permit gate, LaunchReply reply,
                    const LaunchTiming& timing = {});

// Whether a workspace path and a folder a pane or agent reports name the same folder: equal
// text once trailing slashes are gone, or, with `resolve`, the same folder on this computer once
// a leading `~` is expanded (only for a workspace path that is then absolute) and symbolic links
// are followed.
bool same_directory(std::string_view workspace, std::string_view other, bool resolve);

// The name of a new agent of `kind` for the workspace: "phone-<kind>-<last 6 letters or digits of
// the id, else of the path>", reduced to a-z, 0-9, "-" and "_", starting with a letter, at most
// kAgentNameLimit bytes, with "-2", "-3", … when `taken` holds it already.
std::string new_agent_name(std::string_view kind, std::string_view workspace_id,
                           std::string_view workspace_path, const std::vector<std::string>& taken);

}  // namespace korvo_agent::hub
