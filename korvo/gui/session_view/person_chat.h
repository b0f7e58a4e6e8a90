// korvo/gui/session_view/person_chat.h — what the person side of the chat works on: the shared
// chat state, the chat's four stores, the chat jobs (whose presence round hands reachable
// persons back here), the list of persons whose outbox is being delivered, and the seams tests
// step: how a queued line goes out, how an agent's client is reached, and the answer's clock.
// One per process; every worker holds it by a shared pointer.
//   auto chat = session_view::make_person_chat(state, stores, clock, [] { return app_active(); });
//   session_view::spawn_send(chat, open, text, std::nullopt);
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "korvo/gui/session_view/chat_jobs.h"
#include "korvo_client/tolka/mention/answer.h"
#include "korvo_client/tolka/offline_file.h"
#include "korvo_client/tolka/stores.h"
#include "korvo_client/tolka/tolka_error.h"

namespace korvo::gui::tolka_social {
struct ConnectTarget;
}  // namespace korvo::gui::tolka_social

namespace korvo::gui::session_view {

using korvo_client::tolka::TolkaError;
using korvo_client::tolka::offline::Queued;

// Sends one queued line to its person. Blocks.
using OutboxSend = std::function<std::expected<void, TolkaError>(const Contact&, const Queued&)>;

struct PersonChat {
  std::shared_ptr<tolka_social::SocialState> state;
  korvo_client::tolka::Stores stores;
  std::shared_ptr<const ChatJobs> jobs;
  // The sender of queued lines while the local peer runs; none while it does not.
  std::function<std::optional<OutboxSend>()> outbox_sender;
  // The client a mention's answer asks, made from a connected agent's target.
  std::function<std::shared_ptr<const korvo_client::tolka::mention::Agent>(
      const tolka_social::ConnectTarget&)>
      agent_client;
  korvo_client::tolka::mention::Pacing pacing = korvo_client::tolka::mention::Pacing::real();

  // The persons whose outbox a delivery thread works on now; its own mutex, not the social one.
  std::mutex delivery_mu;
  std::set<std::string, std::less<>> delivering;  // guarded by delivery_mu

  tolka_social::Instant now() const { return jobs->now(); }
  bool active() const { return jobs->active(); }
};

// The person side on the given state and stores, with the process's local peer and the real
// agent client; `now` is the monotonic clock, `active` whether the application is active.
std::shared_ptr<PersonChat> make_person_chat(std::shared_ptr<tolka_social::SocialState> state,
                                             korvo_client::tolka::Stores stores,
                                             std::function<tolka_social::Instant()> now,
                                             std::function<bool()> active);

}  // namespace korvo::gui::session_view
