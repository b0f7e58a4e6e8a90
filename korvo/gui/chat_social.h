// korvo/gui/chat_social.h — the chat's social state as the window reads it: who wants to talk,
// the daemons with their chat agents, the channels and the people, each in the chat's own order.
// The chat replaces the whole record on every change and windows share it read-only, so a
// render never sees half an update.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "korvo_client/tolka/contacts_file.h"
#include "korvo_client/tolka/offline_file.h"
#include "korvo_client/tolka/peer_records.h"
#include "korvo_client/tolka/transcript.h"
#include "korvo_client/tolka/work.h"

namespace korvo::gui {

namespace chat_rows {

namespace tolka = korvo_client::tolka;

// A person contact with its unread count and what the last check found (0: never checked,
// then the values of tolka_social::Presence).
struct ContactRow {
  tolka::contacts::Contact contact;
  std::uint64_t unread = 0;
  std::uint8_t presence = 0;
  friend bool operator==(const ContactRow&, const ContactRow&) = default;
};

struct ChannelRow {
  tolka::channels::Channel channel;
  std::vector<std::string> agents;  // device IDs of the agents attached to it here
  std::uint64_t unread = 0;
  friend bool operator==(const ChannelRow&, const ChannelRow&) = default;
};

using RequestRow = tolka::contacts::Request;

// The open thread: nothing, an agent's conversation, a person's or a channel's thread.
struct NoThread {
  friend bool operator==(const NoThread&, const NoThread&) = default;
};
struct AgentThread {
  std::string agent;         // device ID
  std::string conversation;  // conversation ID within that agent
  friend bool operator==(const AgentThread&, const AgentThread&) = default;
};
struct PersonThread {
  std::string id;
  friend bool operator==(const PersonThread&, const PersonThread&) = default;
};
struct ChannelThread {
  std::string id;
  friend bool operator==(const ChannelThread&, const ChannelThread&) = default;
};
using OpenThread = std::variant<NoThread, AgentThread, PersonThread, ChannelThread>;

// A mentioned agent that is still answering in a thread (by its thread key).
struct AnsweringMark {
  std::string thread;
  std::string agent;
  friend bool operator==(const AnsweringMark&, const AnsweringMark&) = default;
};

enum class AgentReach : std::uint8_t { Stopped = 0, Trying = 1, Online = 2 };

// An agent's logo as the chat draws it; opaque here, compared by identity.
struct AgentLogo;

struct AgentRow {
  std::string id;      // device ID
  std::string target;  // the saved device ID or ticket it is reached through
  std::string name;
  std::string alias;  // its name in the user's directory, empty when none
  AgentReach reach = AgentReach::Trying;
  std::optional<std::string> version;
  std::optional<std::string> note;  // why it cannot be reached
  std::vector<tolka::Agent> agents;
  std::vector<tolka::Session> sessions;
  std::optional<tolka::About> about;
  std::shared_ptr<const AgentLogo> logo;
  std::optional<tolka::WorkBoard> work;
  std::vector<tolka::Routine> routines;
  bool about_refused = false;
  bool work_refused = false;
  friend bool operator==(const AgentRow&, const AgentRow&) = default;
};

// The alias when set, else the name, else the first 8 characters of the ID.
std::string display_name(const AgentRow& row);

}  // namespace chat_rows

struct ChatSocial {
  struct Agent {
    std::string id;
    std::string name;
    std::optional<std::string> detail;  // the agent's second line
    friend bool operator==(const Agent&, const Agent&) = default;
  };
  struct Daemon {
    std::string id;
    std::string display_name;  // its alias, else its name, else its id
    bool reachable = false;
    std::optional<std::string> status;  // what the chat last heard of it
    std::vector<Agent> agents;
    friend bool operator==(const Daemon&, const Daemon&) = default;
  };
  struct Channel {
    std::string id;
    std::string name;
    std::optional<std::string> detail;
    std::uint64_t unread = 0;
    friend bool operator==(const Channel&, const Channel&) = default;
  };
  struct Person {
    std::string id;
    std::string name;
    std::optional<std::string> detail;
    std::uint64_t unread = 0;
    bool online = false;
    friend bool operator==(const Person&, const Person&) = default;
  };

  std::vector<std::string> requests;  // the ids of people who asked to talk
  std::vector<Daemon> daemons;
  std::vector<Channel> channels;
  std::vector<Person> people;
  // The chat is running and may be shown: without it nothing of the chat is listed.
  bool ready = false;

  // The chat's full state, as its publishers keep it (the left sidebar still reads the lists
  // above).
  std::string own_name;
  std::optional<std::string> device_id;
  std::optional<std::string> start_error;  // why the local peer or chat node could not start
  std::vector<chat_rows::ContactRow> contacts;
  std::vector<chat_rows::ChannelRow> channel_rows;
  std::vector<chat_rows::RequestRow> request_rows;
  std::optional<std::string> panel_notice;  // the contacts panel's notice line
  std::uint64_t panel_done = 0;             // successful panel submissions
  bool peer_running = false;
  bool online = false;  // the user's online switch
  std::vector<chat_rows::AgentRow> agents;
  chat_rows::OpenThread open;
  std::vector<korvo_client::tolka::TranscriptItem> lines;
  std::string live_text;
  std::vector<korvo_client::tolka::RunningTool> running_tools;
  std::optional<korvo_client::tolka::ConversationInfo> conversation;
  std::vector<chat_rows::AnsweringMark> answering;
  std::vector<korvo_client::tolka::offline::Queued> outbox;
  std::optional<std::string> notice;      // the chat page's notice line
  std::optional<std::string> load_error;  // why the open conversation could not be loaded
  std::uint64_t sent = 0;                 // successful sends and queueings from the composer
  bool loaded = false;
  bool more = false;
  bool loading_older = false;
  bool sending = false;

  // Defined in chat_social.cpp and chat_social_copy.cpp: the record is large, and each file that
  // made, copied, destroyed or compared one compiled its members' special members again.
  ChatSocial();
  ChatSocial(const ChatSocial&);
  ChatSocial(ChatSocial&&) noexcept;
  ChatSocial& operator=(const ChatSocial&);
  ChatSocial& operator=(ChatSocial&&) noexcept;
  ~ChatSocial();
  friend bool operator==(const ChatSocial&, const ChatSocial&);
};

}  // namespace korvo::gui
