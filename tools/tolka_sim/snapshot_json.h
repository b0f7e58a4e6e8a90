// tools/tolka_sim/snapshot_json.h — one published chat snapshot as the JSON line `tolka-sim`
// writes: plain nlohmann::json, so the keys come out sorted.
#pragma once

#include <cstdint>
#include <string>

#include "korvo/gui/tolka_social/social_state.h"

namespace tolka_sim {

// The snapshot and its generation, compact, without the line feed.
std::string snapshot_json_line(const korvo::gui::tolka_social::SocialSnapshot& s,
                               std::uint64_t generation);

}  // namespace tolka_sim
