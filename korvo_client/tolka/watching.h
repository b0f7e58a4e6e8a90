// korvo_client/tolka/watching.h — following one conversation of a tolka agent live: the open
// watch stream, read one step at a time (an event, a quiet spell, or the end), with every
// failure worded for a person. `Tolka::watch` opens it; the watcher thread folds the events
// into a `Watched`.
//   auto step = watching.next(std::chrono::seconds(1));
//   if (!step) return show(step.error().message());
//   if (auto* event = std::get_if<watch::WatchEvent>(&*step)) watched.apply(std::move(*event));
#pragma once

#include <chrono>
#include <expected>
#include <variant>

#include "korvo_client/tolka/node/watch.h"
#include "korvo_client/tolka/target.h"
#include "korvo_client/tolka/tolka_error.h"
#include "korvo_client/tolka/watch_event.h"

namespace korvo_client::tolka::watch {

// No line arrived within the wait; the stream is still open.
struct Quiet {
  friend bool operator==(const Quiet&, const Quiet&) = default;
};

// An event, a quiet wait, or the end of the watch (a result line, or the agent finished the
// stream).
using WatchStep = std::variant<WatchEvent, Quiet, Ended>;

class Watching {
 public:
  // `target` names the agent in errors.
  Watching(node::WatchStream stream, Target target)
      : stream_(std::move(stream)), target_(std::move(target)) {}

  // The next step, waiting at most about `wait` for a line. A stream failure is worded by
  // `call_error`; a line that is not an object, an event that does not read, or an object
  // without "event", "result" or "error" is `Unreadable`, and the line after it is read by the
  // next call; an "error" line is `Refused` with the agent's code and message ("unknown" and
  // "The daemon refused." when missing). One thread at a time.
  std::expected<WatchStep, TolkaError> next(std::chrono::steady_clock::duration wait);

  const Target& target() const { return target_; }

 private:
  node::WatchStream stream_;
  Target target_;
};

}  // namespace korvo_client::tolka::watch
