// korvo/gui/tolka_social/watch_worker.h — following the open agent conversation live: a watch
// stream whose events are folded into the shown lines, given up after a long silence and opened
// again after a short pause, with a fall back to pages when the agent cannot watch. The worker
// ends as soon as another thread is opened or its agent's entry goes.
//   spawn_job([=] { tolka_social::watch_conversation(state, request, WatchPacing::real()); });
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "korvo/gui/tolka_social/social_state.h"

namespace korvo::gui::tolka_social {

// The watch's timing. The silence is measured on the state's clock; `sleep` is how the pause
// waits, so that tests can move their clock instead.
struct WatchPacing {
  static constexpr std::chrono::seconds kEventWait{1};
  static constexpr std::chrono::seconds kSilenceLimit{45};  // given up when longer than this
  static constexpr std::chrono::seconds kPause{2};
  static constexpr std::chrono::milliseconds kPauseStep{250};

  std::function<void(Duration)> sleep;
  static WatchPacing real();
};

// What one watch worker follows.
struct WatchRequest {
  std::string agent;  // device ID
  std::shared_ptr<const ConnectTarget> target;
  std::uint64_t token = 0;
  std::string conversation;
  SharedFlag watching;           // the entry's: set while events arrive on an open stream
  std::uint64_t generation = 0;  // the open generation it was started for
};

// The worker's body; returns when the worker ends. Blocks.
void watch_conversation(SocialState& state, const WatchRequest& request, const WatchPacing& pacing);

// Sets how the watch workers that open_thread starts pause (tests step their clock); the real
// sleep when never set.
void set_watch_pacing_for_testing(WatchPacing pacing);
WatchPacing watch_pacing();

}  // namespace korvo::gui::tolka_social
