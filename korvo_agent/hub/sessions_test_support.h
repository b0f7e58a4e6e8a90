// korvo_agent/hub/sessions_test_support.h — the fixture home of the "hub.sessions" tests: Claude and
// Pi sessions, titled and untitled, written with chosen times. Compiled once in
// sessions_test_support.cpp.
//   HostNet h;
//   SessionsHome s(h.home(), 0);
//   EXPECT_EQ(ids_of(h.ask(sessions_request(Json::object()).dump())), kIdA + " ...");
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "korvo_client/json.h"

namespace korvo_agent::hub::testing_support {

using korvo_client::Json;

inline constexpr long kT = 1767600000;
inline const std::string kIdA = "aaaa1111-0000-4000-8000-000000000001";
inline const std::string kIdB = "bbbb2222-0000-4000-8000-000000000002";
inline const std::string kIdC = "cccc3333-0000-4000-8000-000000000003";

// Claude in /w: A titled by its ai-title on branch feature/oauth-flow, B titled by its prompt on
// main, C untitled and the newest. Pi in /p: D (its id in its file name), E (its id only inside
// the file), F untitled and the newest of all, `fillers` titled ones older than E, and G older
// than every other.
struct SessionsHome {
  std::filesystem::path a, b, c, d, e, f, g;

  SessionsHome(const std::filesystem::path& home, int fillers);
};

// The request line of "hub.sessions" with `params` for `machine`.
Json sessions_request(const Json& params, std::string_view machine = "local");

// The session ids of a reply, or its error.
std::string ids_of(const Json& reply);

}  // namespace korvo_agent::hub::testing_support
