// korvo_client/tolka/mention/mentioned.h — which agents a channel line calls on: an "@" followed
// by an agent's name, in any case, not inside a word and not running on into a longer one.
//   auto names = mention::mentioned("@Bot, and @reviewer: look", {"reviewer", "bot"});
//   // {"bot", "reviewer"}: first-mention order, as listed
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvo_client::tolka::mention {

// The names mentioned in `text`, as listed, in the order of their first mention, each once. An
// "@" right after a letter or digit (as in an e-mail address) mentions nobody; a name must be
// followed by the end or by a character that is neither a letter, a digit, "-" nor "_". Where
// several names fit one sign the longest wins. Case is compared by the full Unicode lower case.
// An empty name is never mentioned.
std::vector<std::string> mentioned(std::string_view text, std::span<const std::string> names);

// `names` ordered by their number of characters, most first; names of equal length keep their
// order.
std::vector<std::string> by_length(std::span<const std::string> names);

}  // namespace korvo_client::tolka::mention
