// korvo/gui/session_view/chat_ports.h — what the session view's chat jobs and list operations use
// of the chat client (the contacts directory, the channels document, the chat store, the local
// peer) and of the chat views (outbox delivery, channel answers, agent workers, notes, wakes).
// Each is a narrow interface: the chat's own code implements them, tests record through fakes.
// Every call may come from any thread; implementations guard their own state.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/tolka/contacts_file.h"
#include "korvo_client/tolka/journal.h"
#include "korvo_client/tolka/peer_records.h"
#include "korvo_client/tolka/transcript.h"

namespace korvo::gui::tolka_social {
struct SocialState;
}  // namespace korvo::gui::tolka_social

namespace korvo::gui::session_view {

using korvo_client::tolka::Health;
using korvo_client::tolka::TranscriptItem;
using korvo_client::tolka::channels::Channel;
using korvo_client::tolka::chat::Line;
using korvo_client::tolka::contacts::Contact;

// The contacts directory.
class ContactBook {
 public:
  virtual ~ContactBook() = default;
  virtual std::vector<Contact> contacts() const = 0;  // the person contacts
  virtual std::vector<Contact> daemons() const = 0;   // the remembered tolka agents
  virtual std::optional<Contact> contact(std::string_view device_id) const = 0;
  // Moves the pairing request of `device_id` into the contacts and saves: whether the new
  // contact is a tolka agent, or the error's display text.
  virtual std::expected<bool, std::string> accept(std::string_view device_id) = 0;
};

// The channels document.
class ChannelBook {
 public:
  virtual ~ChannelBook() = default;
  virtual std::optional<Channel> get(std::string_view channel_id) const = 0;
  // The device IDs of the agents attached to the channel.
  virtual std::vector<std::string> agents(std::string_view channel_id) const = 0;
};

// The chat store, by thread key (a person's device ID, or "#" and a channel ID).
class ChatThreads {
 public:
  virtual ~ChatThreads() = default;
  virtual std::uint64_t unread(std::string_view thread) const = 0;
  virtual std::optional<Line> last(std::string_view thread) const = 0;
};

// The process's local chat peer.
class LocalPeer {
 public:
  virtual ~LocalPeer() = default;
  // Probes the device the contact's ticket (else its ID) names: its health answer, or the
  // error's display text. Blocks: workers only.
  virtual std::expected<Health, std::string> check(const Contact& contact) = 0;
};

class ChatNet {
 public:
  virtual ~ChatNet() = default;
  // The running local peer, or null before it started.
  virtual std::shared_ptr<LocalPeer> local() = 0;
};

// What the chat jobs hand back to the chat views.
class ChatViews {
 public:
  virtual ~ChatViews() = default;
  // Sends the person's offline outbox.
  virtual void deliver_outbox(const Contact& contact) = 0;
  // Starts the chat worker of a tolka agent.
  virtual void spawn_worker(const Contact& agent) = 0;
  // Records a failed connection on the agent's entry. Called with the state's mutex held.
  virtual void retry_notice(tolka_social::SocialState& locked, const std::string& agent,
                            const std::string& text) = 0;
  // A connection to the agent's entry numbered `token` succeeded with this health answer.
  virtual void post_tolka_event(const std::string& agent, std::uint64_t token,
                                const Health& health) = 0;
  // Wakes the windows.
  virtual void post_event() = 0;
  // The display line of one stored line of `thread` (author from the directory).
  virtual TranscriptItem thread_line(const ContactBook& directory, std::string_view thread,
                                     const Line& line) const = 0;
};

}  // namespace korvo::gui::session_view
