// The recording links' bodies, compiled once for the test programs that share them
// (social_test_links.h).
#include "korvo/gui/tolka_social/social_test_links.h"

namespace korvo::gui::tolka_social {

RecordingLinks::RecordingLinks(StartOutcome start) : start_(std::move(start)) {}

RecordingLinks::~RecordingLinks() = default;

// Each start gives the configured outcome again. Only a success sets running_, and nothing here
// sets it back.
RecordingLinks::StartOutcome RecordingLinks::start_peer() {
  // Recorded before the lock is taken: note() locks mu_ itself, and a std::mutex must not be
  // locked twice by one thread.
  note("start_peer");
  std::scoped_lock lock(mu_);
  if (start_) running_ = true;
  return start_;
}

// Leaves no entry in the record and gives the same ID even when start_ holds an error.
std::expected<std::string, korvo_client::tolka::node::StartError> RecordingLinks::own_device_id() {
  return std::string("dev-own");
}

bool RecordingLinks::peer_running() {
  std::scoped_lock lock(mu_);
  return running_;
}

void RecordingLinks::set_taking_calls(bool on) {
  note(on ? "taking_calls on" : "taking_calls off");
}

void RecordingLinks::publish_daemons() { note("publish_daemons"); }

void RecordingLinks::revive_contact(std::string_view id) { note("revive " + std::string(id)); }

void RecordingLinks::spawn_contact_delivery(std::string_view id) {
  note("deliver " + std::string(id));
}

// The time point is dropped, so a test can compare the entry without knowing the clock.
void RecordingLinks::spawn_presence_check(std::chrono::steady_clock::time_point, bool active) {
  note(active ? "presence active" : "presence inactive");
}

void RecordingLinks::load_thread() { note("load_thread"); }

void RecordingLinks::answer_mention(std::string_view channel, std::string_view agent,
                                    std::string_view as_name) {
  note("answer " + std::string(channel) + " " + std::string(agent) + " " + std::string(as_name));
}

// Returns a copy made under the lock, so a test can inspect it while other threads go on
// recording.
std::vector<std::string> RecordingLinks::calls() const {
  std::scoped_lock lock(mu_);
  return calls_;
}

// Forgets the calls only; a peer that was started still counts as running.
void RecordingLinks::clear() {
  std::scoped_lock lock(mu_);
  calls_.clear();
}

// Callers must not hold mu_.
void RecordingLinks::note(std::string call) {
  std::scoped_lock lock(mu_);
  calls_.push_back(std::move(call));
}

}  // namespace korvo::gui::tolka_social
