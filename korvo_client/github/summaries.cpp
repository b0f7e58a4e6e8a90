// korvo_client/github/summaries.cpp — the key tables of the summary records and the older cache
// file, on the record reader and writer that the chat records use.
#include "korvo_client/github/summaries.h"

#include <vector>

#include "korvo_client/tolka/record_io.h"

namespace korvo_client::github {

using tolka::Table;

// Ties the JSON keys of each stored record to its C++ members, and turns records into text and
// back through the shared tolka reader and writer. Each table is a function-local static: it is
// built on the first call, which C++ makes thread-safe, and later calls return a reference to the
// same object. The key strings are the stored format, so a member can be renamed freely, while
// changing a key changes what older text is read as. read_stored and write_stored are defined here
// as templates and exist for other sources only through the list at the end.
const Table<RepoSummary>& RepoSummary::table() {
  static const auto t = Table<RepoSummary>()
                            .required("name", &RepoSummary::name)
                            .required("description", &RepoSummary::description)
                            .required("private", &RepoSummary::is_private)
                            .required("fork", &RepoSummary::fork)
                            .required("archived", &RepoSummary::archived)
                            .required("language", &RepoSummary::language)
                            .required("stars", &RepoSummary::stars)
                            .defaulted("open_issues", &RepoSummary::open_issues)
                            .defaulted("open_pulls", &RepoSummary::open_pulls)
                            .required("pushed_at", &RepoSummary::pushed_at)
                            .required("url", &RepoSummary::url)
                            .required("default_branch", &RepoSummary::default_branch);
  return t;
}

// A member added to the record is not picked up by itself; it needs a row here to be part of this
// table.
const Table<RunSummary>& RunSummary::table() {
  static const auto t = Table<RunSummary>()
                            .required("id", &RunSummary::id)
                            .required("workflow", &RunSummary::workflow)
                            .required("title", &RunSummary::title)
                            .required("number", &RunSummary::number)
                            .required("status", &RunSummary::status)
                            .required("conclusion", &RunSummary::conclusion)
                            .required("branch", &RunSummary::branch)
                            .required("event", &RunSummary::event)
                            .required("actor", &RunSummary::actor)
                            .required("updated_at", &RunSummary::updated_at)
                            .required("url", &RunSummary::url);
  return t;
}

// Keys and members share their names here, unlike RepoSummary, where "private" maps to is_private
// because the key is a C++ keyword.
const Table<ItemSummary>& ItemSummary::table() {
  static const auto t = Table<ItemSummary>()
                            .required("repo", &ItemSummary::repo)
                            .required("number", &ItemSummary::number)
                            .required("title", &ItemSummary::title)
                            .required("author", &ItemSummary::author)
                            .required("draft", &ItemSummary::draft)
                            .required("branch", &ItemSummary::branch)
                            .required("updated_at", &ItemSummary::updated_at)
                            .required("comments", &ItemSummary::comments)
                            .required("url", &ItemSummary::url);
  return t;
}

const Table<Entry>& Entry::table() {
  static const auto t = Table<Entry>()
                            .required("fetched_at", &Entry::fetched_at)
                            .required("etag", &Entry::etag)
                            .required("body", &Entry::body);
  return t;
}

// Both keys go through `defaulted`, whereas Entry uses `required` for all of its own.
const Table<Store>& Store::table() {
  static const auto t = Table<Store>()
                            .defaulted("entries", &Store::entries)
                            .defaulted("backoff_until", &Store::backoff_until);
  return t;
}

// Source::Stored tells the reader that the text comes from storage. Its structured error is
// flattened to a string, so callers can show the reason but not branch on its parts.
template <class T>
std::expected<T, std::string> read_stored(std::string_view text) {
  auto value = tolka::read_text<T>(text, tolka::Source::Stored);
  if (!value) return std::unexpected(value.error().to_string());
  // Moves the record out of the local result, which spares a copy of whole vectors of summaries.
  return std::move(*value);
}

template <class T>
std::string write_stored(const T& value) {
  return tolka::write_text(value);
}

// Instantiates both templates for one type. Their bodies are in this source file, so a type used
// elsewhere without a row below compiles against a declaration but fails to link.
#define KORVO_GITHUB_STORED(T)                                                  \
  template std::expected<T, std::string> read_stored<T>(std::string_view text); \
  template std::string write_stored<T>(const T& value);
// A vector is a type of its own to the linker, so lists need their own rows beside the single
// records.
KORVO_GITHUB_STORED(RepoSummary)
KORVO_GITHUB_STORED(RunSummary)
KORVO_GITHUB_STORED(ItemSummary)
KORVO_GITHUB_STORED(Entry)
KORVO_GITHUB_STORED(Store)
KORVO_GITHUB_STORED(std::vector<RepoSummary>)
KORVO_GITHUB_STORED(std::vector<RunSummary>)
KORVO_GITHUB_STORED(std::vector<ItemSummary>)
#undef KORVO_GITHUB_STORED

}  // namespace korvo_client::github
