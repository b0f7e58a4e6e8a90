// korvo_client/tolka/enums.h — the enumerations that tolka records carry as text. Each reads from
// its bare string or from an object whose one member is named by it (record_io.h); each writes as
// its bare string.
//   to_string(Activity::Working) == "working"
#pragma once

#include <array>
#include <string_view>

#include "korvo_client/tolka/record_io.h"

namespace korvo_client::tolka {

// The role of a roster agent; "primary" is the only one, so any other text makes a roster
// unreadable.
enum class Role { Primary };
// Whether an agent, a session or a conversation is busy.
enum class Activity { Idle, Working };
// Who produced a transcript item.
enum class ItemRole { User, Assistant, Tool, Peer };
// An agent's main conversation, or one of its separate sessions.
enum class ConversationRole { Primary, Session };
// What answers on a chat node: a tolka agent ("daemon") or a person's desktop client ("korvo").
enum class NodeKind { Daemon, Korvo };

template <>
struct EnumNames<Role> {
  static constexpr std::array<std::string_view, 1> kNames{"primary"};
};
template <>
struct EnumNames<Activity> {
  static constexpr std::array<std::string_view, 2> kNames{"idle", "working"};
};
template <>
struct EnumNames<ItemRole> {
  static constexpr std::array<std::string_view, 4> kNames{"user", "assistant", "tool", "peer"};
};
template <>
struct EnumNames<ConversationRole> {
  static constexpr std::array<std::string_view, 2> kNames{"primary", "session"};
};
template <>
struct EnumNames<NodeKind> {
  static constexpr std::array<std::string_view, 2> kNames{"daemon", "korvo"};
};

}  // namespace korvo_client::tolka
