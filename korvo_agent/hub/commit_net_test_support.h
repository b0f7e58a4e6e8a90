// korvo_agent/hub/commit_net_test_support.h — the fixture of the "hub.git.show" tests: a checkout
// on the host net whose second commit adds, deletes, renames-and-edits and changes a binary file.
// Compiled once in commit_net_test_support.cpp.
//   CommitNet c;
//   Json reply = c.show("beta");
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "korvo_agent/hub/host_test_support.h"
#include "korvo_client/commit_test_support.h"
#include "korvo_client/json_fwd.h"

namespace korvo_agent::hub::testing_support {

struct CommitNet {
  korvo_client::commit_fixture::IsolatedGit git_env;
  HostNet h;
  // A quote in the folder's name: the remote command must carry it as one word.
  fs::path repo = h.dir() / "repo 'q'";
  std::string hash;  // the second commit's

  CommitNet();

  // The parsed reply to "hub.git.show" of `hash` in `repo` on `machine`.
  Json show(std::string_view machine) const;
};

}  // namespace korvo_agent::hub::testing_support
