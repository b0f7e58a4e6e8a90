// korvo/gui/tolka_social/social_test_links.h — a ChatLinks for tests: a peer that starts with
// the given outcome, and a record of every call, in order.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "korvo/gui/tolka_social/social_links.h"

namespace korvo::gui::tolka_social {

class RecordingLinks : public ChatLinks {
 public:
  using StartOutcome = std::expected<std::string, korvo_client::tolka::TolkaError>;

  explicit RecordingLinks(StartOutcome start = std::string("dev-own")) : start_(std::move(start)) {}

  StartOutcome start_peer() override {
    note("start_peer");
    std::scoped_lock lock(mu_);
    if (start_) running_ = true;
    return start_;
  }
  std::expected<std::string, korvo_client::tolka::node::StartError> own_device_id() override {
    return std::string("dev-own");
  }
  bool peer_running() override {
    std::scoped_lock lock(mu_);
    return running_;
  }
  void set_taking_calls(bool on) override { note(on ? "taking_calls on" : "taking_calls off"); }
  void publish_daemons() override { note("publish_daemons"); }
  void revive_contact(std::string_view id) override { note("revive " + std::string(id)); }
  void spawn_contact_delivery(std::string_view id) override {
    note("deliver " + std::string(id));
  }
  void spawn_presence_check(std::chrono::steady_clock::time_point, bool active) override {
    note(active ? "presence active" : "presence inactive");
  }
  void load_thread() override { note("load_thread"); }
  void answer_mention(std::string_view channel, std::string_view agent,
                      std::string_view as_name) override {
    note("answer " + std::string(channel) + " " + std::string(agent) + " " +
         std::string(as_name));
  }

  std::vector<std::string> calls() const {
    std::scoped_lock lock(mu_);
    return calls_;
  }
  void clear() {
    std::scoped_lock lock(mu_);
    calls_.clear();
  }

 private:
  void note(std::string call) {
    std::scoped_lock lock(mu_);
    calls_.push_back(std::move(call));
  }

  mutable std::mutex mu_;
  StartOutcome start_;
  bool running_ = false;
  std::vector<std::string> calls_;
};

}  // namespace korvo::gui::tolka_social
