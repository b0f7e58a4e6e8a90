// korvo_client/tolka/peer_records.h — what a chat peer says it is (`Health`) and how a tolka agent
// describes its machine, agents, sessions and models: the results of "health", "about",
// "agents", "sessions", "sessions.create", "message" and "abort".
//   auto about = read_json<About>(result);  // a refusal means "could not read" for the caller
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/tolka/api_version.h"
#include "korvo_client/tolka/enums.h"
#include "korvo_client/tolka/record_io.h"

namespace korvo_client::tolka {

struct Health {
  std::string name;
  NodeKind kind = NodeKind::Daemon;
  std::string version;
  std::uint32_t api = 0;
  bool allowed = false;
  std::optional<std::string> nickname;
  std::optional<std::string> label;  // this client never writes it

  // This client's own answer to "health": written as name, kind, version, api, allowed,
  // nickname, without label.
  static Health own(std::string version, bool allowed, std::string nickname);

  static const Table<Health>& table();
  friend bool operator==(const Health&, const Health&) = default;
};

struct ModelDetail {
  std::string provider;
  std::string provider_name;
  std::string model_id;
  std::string name;

  static const Table<ModelDetail>& table();
  friend bool operator==(const ModelDetail&, const ModelDetail&) = default;
};

struct AgentDetail {
  std::string id;
  std::string name;
  Role role = Role::Primary;
  std::string summary;
  std::string instructions;
  std::vector<std::string> tools;
  std::vector<std::string> extensions;
  std::optional<ModelDetail> model;

  static const Table<AgentDetail>& table();
  friend bool operator==(const AgentDetail&, const AgentDetail&) = default;
};

struct About {
  std::string name;
  std::string hostname;
  std::string platform;
  std::string device_id;
  std::string version;
  std::string workspace;
  std::string home;
  std::optional<ModelDetail> model;
  std::vector<AgentDetail> agents;
  std::optional<std::string> logo;

  static const Table<About>& table();
  friend bool operator==(const About&, const About&) = default;
};

struct ModelRef {
  std::string provider;
  std::string model_id;

  static const Table<ModelRef>& table();
  friend bool operator==(const ModelRef&, const ModelRef&) = default;
};

struct Agent {
  std::string id;
  std::string name;
  Role role = Role::Primary;
  Activity status = Activity::Idle;
  std::optional<ModelRef> model;
  std::optional<std::string> error;

  static const Table<Agent>& table();
  friend bool operator==(const Agent&, const Agent&) = default;
};

struct Agents {
  std::vector<Agent> agents;

  static const Table<Agents>& table();
  friend bool operator==(const Agents&, const Agents&) = default;
};

struct Session {
  std::string id;
  std::string title;
  Activity status = Activity::Idle;
  std::optional<ModelRef> model;
  std::optional<std::string> error;

  static const Table<Session>& table();
  friend bool operator==(const Session&, const Session&) = default;
};

struct Sessions {
  std::vector<Session> sessions;

  static const Table<Sessions>& table();
  friend bool operator==(const Sessions&, const Sessions&) = default;
};

// An empty acknowledgement: any object reads (its members skipped); as an array only [] does.
struct Ack {
  static const Table<Ack>& table();
  friend bool operator==(const Ack&, const Ack&) = default;
};

}  // namespace korvo_client::tolka

// Each record's reader and writer are compiled once, in peer_records.cpp or (the machine's
// description) about_records.cpp.
namespace korvo_client::tolka {

extern template class Table<Health>;
extern template class Table<ModelDetail>;
extern template class Table<AgentDetail>;
extern template class Table<About>;
extern template class Table<ModelRef>;
extern template class Table<Agent>;
extern template class Table<Agents>;
extern template class Table<Session>;
extern template class Table<Sessions>;
extern template class Table<Ack>;

}  // namespace korvo_client::tolka
