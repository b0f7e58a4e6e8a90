// korvo_client/github/summaries.h — the account's small records of repositories, workflow runs and
// pull requests or issues, and the entries of the older GitHub cache file. Their JSON form is a
// storage format (the cached lists' bodies, the older file): written compactly in field order,
// read back strictly, so a repeated key, a missing required key or a null text refuses the whole
// value with a text that names the key or the field count.
//   auto items = github::read_stored<std::vector<ItemSummary>>(body);  // expected<…, std::string>
//   std::string body = github::write_stored(items);
#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <string>
#include <string_view>

namespace korvo_client::tolka {
template <class R>
class Table;
}  // namespace korvo_client::tolka

namespace korvo_client::github {

struct RepoSummary {
  std::string name;  // owner/name
  std::string description;
  bool is_private = false;
  bool fork = false;
  bool archived = false;
  std::string language;
  std::uint64_t stars = 0;
  std::uint64_t open_issues = 0;  // 0 when absent on reading
  std::uint64_t open_pulls = 0;   // 0 when absent on reading
  std::string pushed_at;          // ISO-8601
  std::string url;
  std::string default_branch;

  static const tolka::Table<RepoSummary>& table();
  friend bool operator==(const RepoSummary&, const RepoSummary&) = default;
};

struct RunSummary {
  std::uint64_t id = 0;
  std::string workflow;
  std::string title;
  std::uint64_t number = 0;  // within the workflow
  std::string status;        // queued, in_progress, completed, …
  std::string conclusion;    // empty while it runs
  std::string branch;
  std::string event;
  std::string actor;
  std::string updated_at;  // ISO-8601
  std::string url;

  static const tolka::Table<RunSummary>& table();
  friend bool operator==(const RunSummary&, const RunSummary&) = default;
};

// One row of a pull request or issue list.
struct ItemSummary {
  std::string repo;  // owner/name
  std::uint64_t number = 0;
  std::string title;
  std::string author;  // "ghost" when the item names no user
  bool draft = false;  // false for issues
  std::string branch;  // empty for issues
  std::string updated_at;
  std::uint64_t comments = 0;
  std::string url;

  static const tolka::Table<ItemSummary>& table();
  friend bool operator==(const ItemSummary&, const ItemSummary&) = default;
};

// One cached answer of the older cache file.
struct Entry {
  std::uint64_t fetched_at = 0;  // Unix seconds
  std::string etag;              // empty when GitHub sent none
  std::string body;              // a list in this file's JSON form

  static const tolka::Table<Entry>& table();
  friend bool operator==(const Entry&, const Entry&) = default;
};

// The older cache file; both keys may be absent.
struct Store {
  std::map<std::string, Entry> entries;  // by cache key
  std::uint64_t backoff_until = 0;       // Unix seconds

  static const tolka::Table<Store>& table();
  friend bool operator==(const Store&, const Store&) = default;
};

// T is one of the records above or a std::vector of RepoSummary, RunSummary or ItemSummary.
// Reads text this client stored; the error is record_io's text, e.g. "missing field `stars`" or
// "invalid length 11, expected a sequence of 12 elements".
template <class T>
std::expected<T, std::string> read_stored(std::string_view text);
// The compact JSON form: objects with every field in the order above, lists as arrays.
template <class T>
std::string write_stored(const T& value);

}  // namespace korvo_client::github
