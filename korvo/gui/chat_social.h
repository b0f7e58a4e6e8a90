// korvo/gui/chat_social.h — the chat's social state as the window reads it: who wants to talk,
// the daemons with their chat agents, the channels and the people, each in the chat's own order.
// The chat replaces the whole record on every change and windows share it read-only, so a
// render never sees half an update.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvo::gui {

struct ChatSocial {
  struct Agent {
    std::string id;
    std::string name;
    std::optional<std::string> detail;  // the agent's second line
  };
  struct Daemon {
    std::string id;
    std::string display_name;  // its alias, else its name, else its id
    bool reachable = false;
    std::optional<std::string> status;  // what the chat last heard of it
    std::vector<Agent> agents;
  };
  struct Channel {
    std::string id;
    std::string name;
    std::optional<std::string> detail;
    std::uint64_t unread = 0;
  };
  struct Person {
    std::string id;
    std::string name;
    std::optional<std::string> detail;
    std::uint64_t unread = 0;
    bool online = false;
  };

  std::vector<std::string> requests;  // the ids of people who asked to talk
  std::vector<Daemon> daemons;
  std::vector<Channel> channels;
  std::vector<Person> people;
  // The chat is running and may be shown: without it nothing of the chat is listed.
  bool ready = false;
};

}  // namespace korvo::gui
