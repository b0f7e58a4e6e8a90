// korvo_client/tolka/peer/event.h — what the peer service tells the GUI: a contact's line was
// stored, a stranger knocked, or a channel line mentions one of this device's agents. The hook
// runs on the thread that served the request, with no lock held, and must return at once.
//   options.on_event = [queue](peer::Event e) { queue->push(std::move(e)); };
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace korvo_client::tolka::peer {

// A contact's "chat.send" or "chan.send" line was stored.
struct Line {
  std::string thread;  // the contact's device ID, or "#" and the channel ID
  std::string from;    // the sender's device ID
  std::string who;     // the sender's display name ("name/as" when it spoke for someone)
  std::string text;
  std::optional<std::string> channel;  // the channel's name
  friend bool operator==(const Line&, const Line&) = default;
};

// A device that is not a contact called, or asked to pair, and its request is new.
struct Knock {
  std::string id;
  friend bool operator==(const Knock&, const Knock&) = default;
};

// A stored channel line mentions one of this device's agents attached to that channel.
struct Mention {
  std::string thread;
  std::string agent;  // the agent's device ID
  std::string name;   // the agent's name as the agent list has it
  friend bool operator==(const Mention&, const Mention&) = default;
};

using Event = std::variant<Line, Knock, Mention>;

// The GUI's hook; an empty one drops every event.
using EventHook = std::function<void(Event)>;

}  // namespace korvo_client::tolka::peer
