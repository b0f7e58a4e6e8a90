// korvo_agent/enroll.cpp — reading the words of the access levels.
#include "korvo_agent/enroll.h"

namespace korvo_agent::enroll {

std::optional<Level> parse_level(std::string_view word) {
  if (word == "view") return Level::View;
  if (word == "control") return Level::Control;
  if (word == "operate") return Level::Operate;
  return std::nullopt;
}

}  // namespace korvo_agent::enroll
