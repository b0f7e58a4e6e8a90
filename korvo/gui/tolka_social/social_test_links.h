// korvo/gui/tolka_social/social_test_links.h — a ChatLinks for tests: a peer that starts with
// the given outcome, and a record of every call, in order. Compiled once
// (social_test_links.cpp).
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "korvo/gui/tolka_social/social_links.h"

namespace korvo::gui::tolka_social {

class RecordingLinks : public ChatLinks {
 public:
  using StartOutcome = std::expected<std::string, korvo_client::tolka::TolkaError>;

  explicit RecordingLinks(StartOutcome start = std::string("dev-own"));
  ~RecordingLinks() override;

  StartOutcome start_peer() override;
  std::expected<std::string, korvo_client::tolka::node::StartError> own_device_id() override;
  bool peer_running() override;
  void set_taking_calls(bool on) override;
  void publish_daemons() override;
  void revive_contact(std::string_view id) override;
  void spawn_contact_delivery(std::string_view id) override;
  void spawn_presence_check(std::chrono::steady_clock::time_point, bool active) override;
  void load_thread() override;
  void answer_mention(std::string_view channel, std::string_view agent,
                      std::string_view as_name) override;

  std::vector<std::string> calls() const;
  void clear();

 private:
  void note(std::string call);

  mutable std::mutex mu_;
  StartOutcome start_;
  bool running_ = false;
  std::vector<std::string> calls_;
};

}  // namespace korvo::gui::tolka_social
