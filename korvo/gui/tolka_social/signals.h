// korvo/gui/tolka_social/signals.h — the chat's process-wide signals beside the social state:
// the poller's wake signal and the counters and switches that are read without the social mutex.
// Lock order: the social mutex before the wake mutex, never the other way.
//   tolka_social::wake_poller();          // any thread, never blocks for long
//   if (tolka_social::take_wake()) ...   // the poller
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace korvo::gui::tolka_social {

// Wakes the poller: sets its wanted flag and signals it once.
void wake_poller();
// The poller's side: clears the wanted flag; whether it was set.
bool take_wake();
// The poller's sleep: returns at once when a wake is pending, else waits up to `sleep` for one
// (a spurious wake-up ends it too); the wanted flag ends clear and one more poller wake counts
// (the idle counter TolkaWakes).
// The caller holds no social mutex.
void wait_for_wake(std::chrono::steady_clock::duration sleep);

// Bumped each time the application becomes active.
std::atomic<std::uint64_t>& activations();
// The user's online switch, handed to the local peer when it starts.
std::atomic<bool>& online_switch();
// Bumped by every opening of a thread; a conversation worker ends when it changes.
std::atomic<std::uint64_t>& open_generation();

// The application became active: one more activation, and the poller looks at once. Installed
// as the window's becoming-active hook; runs on that thread and never blocks.
void note_app_activated();

}  // namespace korvo::gui::tolka_social
