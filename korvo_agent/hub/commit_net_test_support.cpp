// korvo_agent/hub/commit_net_test_support.cpp — the checkout and the request of the
// "hub.git.show" tests.
#include "korvo_agent/hub/commit_net_test_support.h"

#include "korvo_client/json.h"

namespace korvo_agent::hub::testing_support {
namespace {

using korvo_client::commit_fixture::commit_all;
using korvo_client::commit_fixture::git;
using korvo_testing::write_file;

// Twelve items under a heading, item 9 replaced by `changed` when that is not empty.
std::string section_file(std::string_view changed) {
  std::string text = "section one\n";
  for (int i = 1; i <= 12; ++i) text += "  item " + std::to_string(i) + "\n";
  if (!changed.empty()) text.replace(text.find("  item 9\n"), 9, std::string(changed) + "\n");
  return text;
}

}  // namespace

CommitNet::CommitNet() {
  fs::create_directories(repo);
  git(repo, {"init", "-q", "-b", "main"});
  write_file(repo / "old.txt", section_file(""));
  write_file(repo / "gone.txt", "bye\nnow\n");
  write_file(repo / "bin.dat", std::string("\0\1\2binary", 9));
  commit_all(repo, "first");
  fs::remove(repo / "old.txt");
  write_file(repo / "new.txt", section_file("  item nine"));
  fs::remove(repo / "gone.txt");
  write_file(repo / "added.txt", "fresh\nlines\n");
  write_file(repo / "bin.dat", std::string("\0\3\4binary!", 10));
  hash = commit_all(repo, "Move the list\n\nAnd more.");
}

Json CommitNet::show(std::string_view machine) const {
  const Json request{{"id", 1},
                     {"method", "hub.git.show"},
                     {"params", {{"path", repo.string()}, {"sha", hash}}},
                     {"machine", machine}};
  return h.ask(request.dump());
}

}  // namespace korvo_agent::hub::testing_support
