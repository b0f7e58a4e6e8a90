// korvo_agent/hub/gh_call.h — the nine "hub.gh." methods: a request's method name and params
// read into one GitHub call (or its "bad_request" / "unsupported" failure), and the call run in
// a checkout through `gh` and `git` into the reply's result (or "gh_failed" with the step's
// text). Private to the hub's files.
//   auto call = GhCall::parse("hub.gh.issues", params);
//   if (call) return call->run(korvo_client::github::GhRepo{path, "gh", target, std::nullopt});
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <variant>

#include "korvo_agent/hub/reply.h"
#include "korvo_client/github/repo.h"

namespace korvo_agent::hub {

struct GhCall {
  using ListState = korvo_client::github::ListState;

  struct Status {};
  struct Issues {
    ListState state;
    std::uint32_t limit;
  };
  struct Issue {
    std::uint64_t number;
  };
  struct IssueComment {
    std::uint64_t number;
    std::string body;
  };
  struct Pulls {
    ListState state;
    std::uint32_t limit;
  };
  struct Pull {
    std::uint64_t number;
  };
  struct PullComment {
    std::uint64_t number;
    std::string body;
  };
  struct PullDraft {};
  struct PullCreate {
    std::string title;
    std::string base;
    std::string body;
    bool draft;
  };

  std::variant<Status, Issues, Issue, IssueComment, Pulls, Pull, PullComment, PullDraft, PullCreate>
      call;

  // The call `method` names with its params (a params value that is not an object counts as
  // empty); "unsupported" / "unknown method …" for a name that is none of the nine.
  static std::expected<GhCall, Json> parse(std::string_view method, const Json& params);

  // Runs the call in `repo`'s checkout. Blocks for as long as its commands take.
  Outcome run(const korvo_client::github::GhRepo& repo) const;
};

// Lists get this many items unless `limit` asks for 1 to kMaxListLimit.
inline constexpr std::uint32_t kDefaultListLimit = 30;
inline constexpr std::uint32_t kMaxListLimit = 100;

}  // namespace korvo_agent::hub
