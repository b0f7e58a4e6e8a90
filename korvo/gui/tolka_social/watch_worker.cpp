// The open conversation's watch worker (watch_worker.h).
#include "korvo/gui/tolka_social/watch_worker.h"

#include <mutex>
#include <thread>
#include <utility>

#include "korvo/gui/tolka_social/connect_target.h"
#include "korvo/gui/tolka_social/conversation.h"
#include "korvo/gui/tolka_social/error_text.h"
#include "korvo/gui/tolka_social/publishers.h"
#include "korvo/gui/tolka_social/signals.h"
#include "korvo_client/tolka/history.h"
#include "korvo_client/tolka/watched.h"

namespace korvo::gui::tolka_social {
namespace {

namespace history = korvo_client::tolka::history;
namespace watch = korvo_client::tolka::watch;

// Guards the pacing in watch_pacing_slot(), which hands out a bare reference: hold this for as
// long as the reference is used.
std::mutex g_watch_pacing_mu;
WatchPacing& watch_pacing_slot() {
  static WatchPacing* pacing = new WatchPacing(WatchPacing::real());  // outlives detached workers
  return *pacing;
}

// Compares the atomic generation first, so a worker whose thread was replaced leaves without
// taking the lock. The caller must not hold state.mu, which is why the publishing functions below
// repeat both tests inline.
bool watch_still_current(SocialState& state, const WatchRequest& request) {
  if (open_generation().load(std::memory_order_acquire) != request.generation) return false;
  std::scoped_lock lock(state.mu);
  return watched_entry(state, request.agent, request.token) != nullptr;
}

bool shows_watched_conversation(const SocialSnapshot& s, const WatchRequest& request) {
  const auto* open = std::get_if<chat_rows::AgentThread>(&s.open);
  return open != nullptr && open->agent == request.agent &&
         open->conversation == request.conversation;
}

// The pause before a stream is opened again; false when the worker is no longer current.
bool pause_before_reopening(SocialState& state, const WatchRequest& request,
                            const WatchPacing& pacing) {
  // With the real sleep this is about eight steps of 250 ms, each followed by a check, so a
  // replaced worker leaves within a step and not after the whole two seconds. The loop ends by
  // state.clock(), so a test's sleep has to move that clock.
  const Instant until = state.clock() + WatchPacing::kPause;
  while (state.clock() < until) {
    pacing.sleep(WatchPacing::kPauseStep);
    if (!watch_still_current(state, request)) return false;
  }
  return true;
}

void publish_watched(SocialState& state, const WatchRequest& request, const watch::Watched& view) {
  std::scoped_lock lock(state.mu);
  // Tested again under the lock that also covers the publish: the worker was current before it
  // waited for the event, but another thread may have been opened since.
  if (open_generation().load(std::memory_order_acquire) != request.generation) return;
  if (!watched_entry(state, request.agent, request.token)) return;
  if (!shows_watched_conversation(*state.snapshot, request)) return;
  publish_locked(state, [&](SocialSnapshot& s) {
    auto merged = history::newest(s.lines, s.more, view.items, view.more);
    s.lines = std::move(merged.items);
    s.more = merged.more;
    s.loaded = true;
    s.live_text = view.live;
    s.running_tools = view.tools;
    s.conversation = view.conversation;
    // An event proves that the watch works, so an error shown from an earlier attempt goes.
    s.load_error.reset();
  });
  // Has to follow publish_locked, so that the transcript is taken from the snapshot with the
  // merged lines.
  remember_transcript(state, *state.snapshot, request.agent, request.conversation);
  request.watching->store(true);
}

void publish_watch_refusal(SocialState& state, const WatchRequest& request,
                           const korvo_client::tolka::TolkaError& error) {
  std::scoped_lock lock(state.mu);
  if (open_generation().load(std::memory_order_acquire) != request.generation) return;
  if (!watched_entry(state, request.agent, request.token)) return;
  // Only the error is set; lines already shown stay readable.
  publish_locked(state, [&](SocialSnapshot& s) { s.load_error = tolka_error_text(error); });
}

// Reopen pauses and opens a new stream, PagesInstead loads the newest page once and ends the
// worker, and Finished ends it with nothing more to load.
enum class StreamEnd { Reopen, PagesInstead, Finished };

// Reads one open stream until it ends one way or another.
StreamEnd follow_stream(SocialState& state, const WatchRequest& request, watch::Watching& stream) {
  // Gathers the events of this one stream; a reopened stream starts from an empty view, and
  // publish_watched merges it with the shown lines.
  watch::Watched view;
  // Silence counts from the start of reading, so a stream that never delivers anything is given up
  // too.
  Instant last_event = state.clock();
  bool any_event = false;
  while (true) {
    if (!watch_still_current(state, request)) return StreamEnd::Finished;
    // The wait is bounded so that the loop comes back to the check above about once a second, even
    // on a quiet stream.
    auto step = stream.next(WatchPacing::kEventWait);
    if (!step) {
      const auto* refused = step.error().get_if<korvo_client::tolka::TolkaError::Refused>();
      // Any error other than a refusal may pass, so it leads to another try. A refusal is an
      // answer from the agent, and repeating the request would not change it.
      if (refused == nullptr) return StreamEnd::Reopen;
      if (refused->code == "unknown_method") return StreamEnd::PagesInstead;
      request.watching->store(false);
      publish_watch_refusal(state, request, step.error());
      return StreamEnd::Finished;
    }
    if (auto* event = std::get_if<watch::WatchEvent>(&*step)) {
      last_event = state.clock();
      any_event = true;
      view.apply(std::move(*event));
      publish_watched(state, request, view);
    } else if (std::holds_alternative<watch::Quiet>(*step)) {
      // Quiet steps do not move last_event, so they add up: at exactly 45 seconds the stream is
      // kept, and the first quiet step after that gives it up.
      if (state.clock() - last_event > WatchPacing::kSilenceLimit) return StreamEnd::Reopen;
    } else {
      // The stream is over. If it delivered something, watching works and is worth another try; if
      // it delivered nothing, pages are used.
      return any_event ? StreamEnd::Reopen : StreamEnd::PagesInstead;
    }
  }
}

}  // namespace

WatchPacing WatchPacing::real() {
  return {.sleep = [](Duration d) { std::this_thread::sleep_for(d); }};
}

// Affects later calls of watch_pacing() only; a worker keeps the copy it was given.
void set_watch_pacing_for_testing(WatchPacing pacing) {
  std::scoped_lock lock(g_watch_pacing_mu);
  watch_pacing_slot() = std::move(pacing);
}

WatchPacing watch_pacing() {
  std::scoped_lock lock(g_watch_pacing_mu);
  return watch_pacing_slot();
}

void watch_conversation(SocialState& state, const WatchRequest& request,
                        const WatchPacing& pacing) {
  while (watch_still_current(state, request)) {
    auto stream = request.target->client.watch(request.conversation);
    // Stays Reopen when the stream could not be opened, so a failed opening is retried after the
    // same pause.
    StreamEnd end = StreamEnd::Reopen;
    if (stream) end = follow_stream(state, request, *stream);
    // Cleared before the page load or the pause, so the flag is not left set while no stream is
    // open.
    request.watching->store(false);
    if (end == StreamEnd::Finished) return;
    if (end == StreamEnd::PagesInstead) {
      load_newest(state, request.agent, *request.target, request.token, request.conversation);
      return;
    }
    if (!pause_before_reopening(state, request, pacing)) return;
  }
}

}  // namespace korvo::gui::tolka_social
