// korvo_agent/enroll.h — what a paired device is to the agent: its access level, its record in
// the device list, and the one-time enrollment code it pairs with. Levels rise view < control <
// operate and are written as those words; the agent and the client's agent-service code share one
// definition of them. Unix seconds come from a clock that tests replace.
//   auto level = enroll::parse_level("operate");  // Level::Operate
//   auto code = enroll::Enrollment::generate_at(enroll::unix_now(), 600, Level::Control);
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "korvo_client/agent_service.h"

namespace korvo_agent::enroll {

using Level = korvo_client::agent_service::Level;
// "view", "control", "operate".
using korvo_client::agent_service::level_word;

// The level one of the three words names; nothing for any other text.
std::optional<Level> parse_level(std::string_view word);

// Whole seconds since 1970 by the wall clock; 0 for a clock set before then.
std::uint64_t unix_now();
// Where the authorization state reads the time; tests pass one they set by hand.
using UnixClock = std::function<std::uint64_t()>;

// The enrollment code that is currently valid. Never changed: a new code replaces it whole.
struct Enrollment {
  std::string code;  // "XXXX-XXXX-XXXX-XXXX", upper-case hexadecimal, 64 random bits
  std::uint64_t expires_at = 0;  // accepted while the Unix second is strictly below this
  Level level = Level::Control;  // what a device enrolling with it receives

  // A fresh code from the secure random source that expires `lifetime` seconds after `now`.
  static Enrollment generate_at(std::uint64_t now, std::uint64_t lifetime, Level level);
};

// One enrolled device, as devices.json keeps it and the admin socket and "devices" list it.
struct Device {
  std::string endpoint_id;  // 64 lower-case hex digits; compared byte for byte
  std::string label;        // the name the device gave; may be empty
  std::uint64_t enrolled_at = 0;  // Unix seconds; 0 when no time was recorded
  Level level = Level::Control;

  friend bool operator==(const Device&, const Device&) = default;
};

}  // namespace korvo_agent::enroll
