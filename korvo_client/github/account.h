// korvo_client/github/account.h — the handle on the GitHub account that `gh` is signed in to.
// Every answer is kept in korvo.db's `github_cache` table with its ETag and the time it was last
// fetched or confirmed; a fresh enough answer is used without asking, older REST answers are
// asked for conditionally, and while GitHub's rate limit forbids asking (the "github_backoff"
// document) the last saved answer comes back with a notice. Details of pull requests and issues
// are kept in memory for two minutes. The fetching calls block on `gh`: worker threads only; the
// `saved_` reads only copy under the state lock and may run on the UI thread.
//   auto account = std::make_shared<github::GhAccount>(config_dir);
//   auto pulls = account->repo_pulls("o/r", false);  // expected<Fetched<ItemSummary>, string>
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "korvo_client/github/records.h"
#include "korvo_client/github/state.h"
#include "korvo_client/github/summaries.h"
#include "korvo_db/db.h"

namespace korvo_client::github {

struct GhRequest;

// The clocks the account reads: Unix seconds (0 before 1970) for the cache and the back-off, a
// monotonic clock for the details' two minutes. Tests put in their own.
struct GhClocks {
  std::function<std::uint64_t()> wall;
  std::function<std::chrono::steady_clock::time_point()> monotonic;

  static GhClocks system();
};

// A list answer. `notice` is set only when the items are a saved answer given because GitHub
// could not be asked (back-off or failure); it says why.
template <class T>
struct Fetched {
  std::vector<T> items;
  std::optional<std::string> notice;
  std::uint64_t fetched_at = 0;  // Unix seconds the answer was fetched or last confirmed

  friend bool operator==(const Fetched&, const Fetched&) = default;
};

// Whether `repo` is owner/name with both parts of ASCII letters, digits, ".", "_" and "-", not
// starting with "-" and not "." or ".." (which a REST path would resolve).
bool valid_slug(std::string_view repo);

class GhAccount {
 public:
  // The account of the client's configuration directory: the one-time import of an older
  // "github-cache.json", then the stored cache and back-off. Never fails; problems are logged
  // and leave an empty cache.
  explicit GhAccount(const std::filesystem::path& config_dir, GhClocks clocks = GhClocks::system());

  std::expected<std::string, GhState> probe();
  std::expected<Fetched<RepoSummary>, std::string> repos(std::string_view login, bool refresh);
  std::expected<RepoSummary, std::string> repo_summary(std::string_view repo, bool refresh);
  std::expected<Fetched<ItemSummary>, std::string> repo_pulls(std::string_view repo, bool refresh);
  std::expected<Fetched<ItemSummary>, std::string> repo_issues(std::string_view repo, bool refresh);
  std::expected<Fetched<RunSummary>, std::string> repo_runs(std::string_view repo, bool refresh);
  std::expected<GhPullDetail, std::string> pull_detail(std::string_view repo, std::uint64_t number,
                                                       bool refresh);
  std::expected<GhIssueDetail, std::string> issue_detail(std::string_view repo,
                                                         std::uint64_t number, bool refresh);

  std::optional<std::string> saved_login();
  std::optional<Fetched<RepoSummary>> saved_repos(std::string_view login);
  std::optional<Fetched<RunSummary>> saved_runs(std::string_view repo);
  std::optional<Fetched<ItemSummary>> saved_items(std::string_view key);

  // The write paths: the row, then memory (a database failure is logged and memory still
  // follows); the back-off in memory, then in the document. Nothing once the state is unusable.
  void store_entry(const std::string& key, const Entry& entry);
  void set_backoff(std::uint64_t deadline);

 private:
  struct State {
    std::map<std::string, Entry> entries;
    std::uint64_t backoff_until = 0;
    bool unusable = false;  // an update was cut short by an exception
  };
  using Detail = std::variant<GhPullDetail, GhIssueDetail>;
  struct StoredDetail {
    std::chrono::steady_clock::time_point at;
    Detail detail;
  };
  // What fetching through the cache came to: a body with its time, a message, or gh's failure;
  // with the saved entry, if one was known.
  struct Outcome {
    std::optional<std::pair<std::string, std::uint64_t>> body;
    std::optional<std::string> message;
    std::optional<GhState> failure;
    std::optional<Entry> saved;
  };
  using Reader = std::function<std::string(const Json&)>;

  Outcome fetch(const std::string& key, const GhRequest& request,
                const std::function<bool(std::uint64_t age)>& young, const Reader& reader);
  template <class T>
  std::expected<Fetched<T>, std::string> fetch_list(const std::string& key,
                                                    const GhRequest& request, bool refresh,
                                                    const Reader& reader);
  template <class T>
  std::optional<Fetched<T>> saved(const std::string& key);
  std::optional<Entry> copy_entry(const std::string& key);
  template <class D>
  std::expected<D, std::string> detail(std::string_view kind, std::string_view repo,
                                       std::uint64_t number, bool refresh);

  GhClocks clocks_;
  std::string program_ = "gh";
  std::chrono::seconds fresh_for_{300};
  korvo_db::Db db_;
  std::mutex state_mu_;  // before the database's own mutex, never after it
  State state_;
  std::mutex details_mu_;  // never held with state_mu_
  std::unordered_map<std::string, StoredDetail> details_;
};

}  // namespace korvo_client::github
