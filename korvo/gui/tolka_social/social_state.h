// korvo/gui/tolka_social/social_state.h — the process's one picture of the chat that every window
// draws from, and the bookkeeping beside it that only the chat's workers read: whether each person
// contact can be reached, when to check it again, and which agents the process follows. One mutex
// guards all of it, held only to copy or update memory, never across a call to another device.
// Windows see a change as a new snapshot pointer (they compare it at every tick).
//   std::scoped_lock lock(state.mu);
//   tolka_social::set_presence(state, id, tolka_social::Presence::Allowed);
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/chat_social.h"
#include "korvo/gui/tolka_social/social_links.h"

namespace korvo_client::tolka::offline {
class Offline;
}  // namespace korvo_client::tolka::offline

namespace korvo::gui::tolka_social {

using Instant = std::chrono::steady_clock::time_point;
using Duration = std::chrono::steady_clock::duration;

// What the last check of a person found. The values are the contact rows' presence byte; a
// person that was never checked has no entry (byte 0).
enum class Presence : std::uint8_t { Allowed = 1, NotAllowed = 2, Unreachable = 3 };

// Retry state of a peer that may be away: failures in a row lengthen the wait from `base`,
// doubling up to `cap`; the `max_attempts`-th failure in a row stops retrying.
struct Backoff {
  Duration base{};
  Duration cap{};
  std::uint32_t max_attempts = 0;
  std::optional<Instant> retry_at = std::nullopt;  // when the next attempt is due; none: now
  std::optional<Instant> last_failure = std::nullopt;
  std::uint32_t failures = 0;  // saturates at its largest value
  bool stopped = false;

  // One more failure at `now`: the wait is base × 2^min(failures before, 16), limited to cap (a
  // product too large for a duration counts as endless); reaching max_attempts stops instead.
  void record_failure(Instant now);
  friend bool operator==(const Backoff&, const Backoff&) = default;
};

// A person contact's check and delivery back-off.
struct ContactRetry {
  // A reachable person is not checked again sooner than this after a success.
  static constexpr std::chrono::seconds kRecheckAfterSuccess{120};

  Backoff backoff{std::chrono::seconds(30), std::chrono::seconds(600), 6};
  std::optional<Instant> recheck_at;  // before it a reachable person is not checked again

  void record_failure(Instant now) { backoff.record_failure(now); }
  // Failures back to 0, no wait, not stopped, and a recheck kRecheckAfterSuccess after `now`.
  void record_success(Instant now);
  // Worth trying at once: not stopped, no wait, no recheck, and failures lowered so that one
  // more failure stops a person that had stopped before.
  void revive();
  friend bool operator==(const ContactRetry&, const ContactRetry&) = default;
};

// What connecting to an agent needs (its parsed target and the local endpoint); the agent
// connections fill it in on their first attempt.
struct ConnectTarget;

using SharedFlag = std::shared_ptr<std::atomic<bool>>;

// A tolka agent the process follows. `token` numbers the entry, so that the late answer of an
// attempt made for an earlier entry of the same agent is recognised and dropped.
struct Watched {
  std::string id;  // the agent's device ID
  std::uint64_t token = 0;
  std::shared_ptr<const ConnectTarget> target;  // none until an attempt parsed the saved target
  Backoff backoff{std::chrono::seconds(3), std::chrono::seconds(300), 8};
  Instant next_poll{};  // when the poller next connects while the agent is online
  // Shared with the workers that run for this agent: a connection, a watch stream of the open
  // conversation, an outbox delivery.
  SharedFlag busy = std::make_shared<std::atomic<bool>>(false);
  SharedFlag watching = std::make_shared<std::atomic<bool>>(false);
  SharedFlag delivering = std::make_shared<std::atomic<bool>>(false);
};

// What one poll pass saw; a pass whose inputs match the last one rebuilds nothing.
struct PollFingerprint {
  std::uint64_t directory_changes = 0;
  std::uint64_t chats_changes = 0;
  std::uint64_t channels_changes = 0;
  std::uint64_t presence_changes = 0;
  bool peer_running = false;
  bool peer_online = false;
  chat_rows::OpenThread open;
  friend bool operator==(const PollFingerprint&, const PollFingerprint&) = default;
};

using SocialSnapshot = ChatSocial;
using chat_rows::AgentReach;
using chat_rows::AgentRow;
using chat_rows::OpenThread;

struct SocialState {
  std::mutex mu;  // guards every field below except `checking` and `clock`

  // The monotonic clock; tests step their own.
  Instant (*clock)() = &std::chrono::steady_clock::now;

  // Replaced whole on every change; never null.
  std::shared_ptr<const ChatSocial> snapshot = std::make_shared<const ChatSocial>();
  std::uint64_t generation = 0;  // how many snapshots were published after the first

  std::vector<Watched> watched;  // in the order the agents were added
  std::uint64_t watch_tokens = 0;  // the last number given to a watched entry
  std::optional<PollFingerprint> last_poll;
  std::map<std::string, Presence, std::less<>> presence;  // by device ID
  std::uint64_t presence_changes = 0;                     // grows whenever a presence value changes
  std::map<std::string, ContactRetry, std::less<>> retry;  // by device ID

  // The offline store (outbox reloads, remembered agents) and the chat's other parts; set once
  // by the process, by tests on their own state. Read under `mu`.
  std::shared_ptr<korvo_client::tolka::offline::Offline> offline;
  std::shared_ptr<ChatLinks> links = std::make_shared<ChatLinks>();

  // A presence round runs. Not behind `mu`: its starter takes it by an atomic exchange.
  std::atomic<bool> checking{false};

  // Defined in social_state.cpp, so that each test and job that makes a state does not compile
  // the making and destruction of its snapshot, entries and maps again.
  SocialState();
  ~SocialState();
};

// The process's one state, made on first use with everything empty. Any thread.
SocialState& social_state();

// The chat's other parts, taken under the mutex.
std::shared_ptr<ChatLinks> links_of(SocialState& state);

// The current snapshot, taken under the mutex. Any thread.
std::shared_ptr<const ChatSocial> snapshot(SocialState& state);

// Replaces the snapshot with a fresh copy of itself: the windows redraw at their next tick. It is
// how a job whose change lies outside the snapshot wakes them. Takes the mutex.
void publish_fresh(SocialState& state);

// Stores `value` for `device_id`; true, and one more presence change, when it differs from the
// stored value (a first value counts as a change). The caller holds the mutex.
bool set_presence(SocialState& state, std::string_view device_id, Presence value);

// The person's retry record, created with the person defaults when missing. The caller holds the
// mutex.
ContactRetry& retry_for(SocialState& state, std::string_view device_id);

// The followed agent entry with this device ID and token, or null. The caller holds the mutex.
Watched* watched_entry(SocialState& state, std::string_view device_id, std::uint64_t token);

}  // namespace korvo::gui::tolka_social
