// korvo_agent/enroll.h — a paired device's access level, shared by the admin socket and device
// authorization. Levels rise view < control < operate and are written as those words.
//   auto level = enroll::parse_level("operate");  // Level::Operate
#pragma once

#include <optional>
#include <string_view>

namespace korvo_agent::enroll {

enum class Level { View, Control, Operate };

// "view", "control", "operate".
std::string_view level_word(Level level);
// The level one of the three words names; nothing for any other text.
std::optional<Level> parse_level(std::string_view word);

}  // namespace korvo_agent::enroll
