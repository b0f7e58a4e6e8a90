// korvo/gui/overview_reply.h — the overview's reply box state: the agent picked on the overview,
// what the box shows under its input, and the bookkeeping of the lookups that read what the agent
// last said. Plain rules on the UI thread; the lookups themselves run on workers.
//   if (overview::repeat_lookup(wait, agents, active, now) == RepeatStep::Lookup) spawn(...);
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "korvo/gui/overview_peek.h"

namespace korvo::gui::overview {

using Instant = std::chrono::steady_clock::time_point;

// What the reply box shows under its input.
struct ReplyStatus {
  enum class Kind : std::uint8_t { Reading, LatestMessage, OnScreen, Failed };
  Kind kind = Kind::Reading;
  std::string text;  // the reply, the screen's tail or the error; empty while Reading
  std::int64_t at = 0;  // a reply's time in seconds since the Unix epoch; 0 when unknown
  // A reply or the screen's tail is on show (a failure or "Reading…" is no text).
  bool shows_text() const { return kind == Kind::LatestMessage || kind == Kind::OnScreen; }
  friend bool operator==(const ReplyStatus&, const ReplyStatus&) = default;
};

// The agent the reply box is for.
struct OverviewReply {
  std::string label;  // the agent's display name
  std::string pane;   // its pane in its daemon
  std::optional<std::string> endpoint;  // its machine; none: this computer
  // How its transcript is found in the index; none: only its screen can be read.
  std::optional<TranscriptHint> transcript;
  ReplyStatus status;
};

// The view's reply box: the picked agent (none: the box is closed) and its lookup's state.
struct ReplyWait {
  std::optional<OverviewReply> target;
  std::optional<Instant> lookup_started;  // of the last lookup asked for
  bool lookup_pending = false;            // a lookup worker runs
  bool blocked = false;                   // the agent's state was "blocked" when picked
  bool input_focused = false;
  bool stop_armed = false;

  // Closes the box: no target, no lookup time, every flag cleared.
  void drop();
  // The target is the agent on `pane` of `endpoint`.
  bool is_for(std::string_view pane, const std::optional<std::string>& endpoint) const;
};

// An agent as the overview lists it.
struct ListedAgent {
  std::string pane;
  std::optional<std::string> endpoint;
  std::string state;
};

// The agent state during which no lookup repeats.
inline constexpr std::string_view kWorkingState = "working";
inline constexpr std::chrono::seconds kLookupEveryActive{3};
inline constexpr std::chrono::seconds kLookupEveryInactive{15};

// A lookup's answer for the agent on `pane` of `endpoint`: a reply or screen tail, or an error.
// The pending flag clears; the answer applies only to a target with that pane and endpoint, and
// an error replaces only a status that shows no text (a failed repeat keeps the shown text).
// True when the status changed.
bool apply_lookup(ReplyWait& wait, std::string_view pane,
                  const std::optional<std::string>& endpoint,
                  std::expected<ReplyStatus, std::string> answer);

enum class RepeatStep : std::uint8_t { Wait, Lookup, Dropped };
// The tick's repeat while a target is picked: nothing until the last lookup is 3 s old (15 s
// while the application is inactive; a clock that went back counts as due). Then, when `agents`
// holds the target (same pane and endpoint) in a state other than "working", the status becomes
// Reading unless it shows a text and the caller starts a lookup; otherwise the box is dropped.
RepeatStep repeat_lookup(ReplyWait& wait, std::span<const ListedAgent> agents, bool app_active,
                         Instant now);

}  // namespace korvo::gui::overview
