// korvo_agent/push/store_file.h — the text of push.json: its registrations read leniently and the
// whole file written compact. Kept apart from the store so that only this file builds JSON.
//   if (auto found = push::registrations_in(text)) for (auto& r : *found) keep(std::move(r));
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_agent/push/store.h"

namespace korvo_agent::push {

// The valid registrations of the file's text, in file order (Registration::from_json drops the
// rest); nothing when the text is not a JSON object with a "registrations" array.
std::optional<std::vector<Registration>> registrations_in(std::string_view text);

// The file's compact text holding `map`, in the map's order.
std::string push_file_text(const PushStore::Map& map);

}  // namespace korvo_agent::push
