// tools/gh_tool/gh_tool.cpp — the two commands of `korvo-gh-tool` and their options.
#include "tools/gh_tool/gh_tool.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "korvo_client/github/answer_readers.h"
#include "korvo_client/github/gh_api.h"
#include "korvo_client/github/run.h"
#include "korvo_client/json.h"

namespace gh_tool {
namespace {

namespace github = korvo_client::github;
using korvo_client::Json;

constexpr std::string_view kUsage =
    "usage: korvo-gh-tool api PATH [--etag E] [--program P]\n"
    "       korvo-gh-tool api --graphql Q [--program P]\n"
    "       korvo-gh-tool read login|repos|summary|pulls|issues|runs FILE [--repo R]\n";

// Positional words and the values of "--name value" options, each option at most once.
struct Words {
  std::vector<std::string_view> positional;
  std::map<std::string_view, std::string_view> options;
};

std::optional<Words> split_words(const std::vector<std::string_view>& args,
                                 std::initializer_list<std::string_view> known) {
  Words words;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (!args[i].starts_with("--")) {
      words.positional.push_back(args[i]);
      continue;
    }
    const bool is_known = std::find(known.begin(), known.end(), args[i]) != known.end();
    if (!is_known || i + 1 == args.size()) return std::nullopt;
    if (!words.options.emplace(args[i], args[i + 1]).second) return std::nullopt;
    ++i;
  }
  return words;
}

std::optional<std::string_view> option(const Words& words, std::string_view name) {
  const auto it = words.options.find(name);
  if (it == words.options.end()) return std::nullopt;
  return it->second;
}

const char* kind_name(github::GhState::Kind kind) {
  switch (kind) {
    case github::GhState::Kind::NotInstalled:
      return "NotInstalled";
    case github::GhState::Kind::NotSignedIn:
      return "NotSignedIn";
    case github::GhState::Kind::NoRepo:
      return "NoRepo";
    case github::GhState::Kind::Failed:
      return "Failed";
    case github::GhState::Kind::Ready:
      return "Ready";
  }
  return "Failed";
}

int api(const Words& words, std::ostream& out, std::ostream& err) {
  const auto graphql = option(words, "--graphql");
  if (words.positional.size() != (graphql ? 1u : 2u)) {
    err << kUsage;
    return 2;
  }
  const auto request = graphql ? github::GhRequest::graphql(std::string(*graphql))
                               : github::GhRequest::rest(std::string(words.positional[1]));
  const auto response =
      github::call_api({"", std::nullopt}, option(words, "--program").value_or("gh"), request,
                       option(words, "--etag"));
  if (!response) {
    out << "state " << kind_name(response.error().kind) << "\n"
        << response.error().advice().value_or("") << "\n";
    return 1;
  }
  out << "status " << response->status << "\n";
  for (const auto& [name, value] : response->headers) out << name << ": " << value << "\n";
  out << "\n" << response->body;
  return 0;
}

int read(const Words& words, std::ostream& out, std::ostream& err) {
  using Reader = std::function<std::string(const Json&, std::string_view)>;
  const std::map<std::string_view, Reader> kReaders = {
      {"login", [](const Json& a, std::string_view) { return github::read_login(a); }},
      {"repos", [](const Json& a, std::string_view) { return github::read_repo_nodes(a); }},
      {"summary", [](const Json& a, std::string_view) { return github::read_summary(a); }},
      {"pulls", [](const Json& a, std::string_view repo) { return github::read_pulls(a, repo); }},
      {"issues", [](const Json& a, std::string_view repo) { return github::read_issues(a, repo); }},
      {"runs", [](const Json& a, std::string_view) { return github::read_runs(a); }},
  };
  const auto reader =
      words.positional.size() == 3 ? kReaders.find(words.positional[1]) : kReaders.end();
  if (reader == kReaders.end()) {
    err << kUsage;
    return 2;
  }
  std::ifstream file{std::string(words.positional[2]), std::ios::binary};
  std::ostringstream text;
  text << file.rdbuf();
  if (!file) {
    err << "cannot read " << words.positional[2] << "\n";
    return 1;
  }
  const auto answer = github::parse_reply(text.str());
  if (!answer) {
    err << answer.error() << "\n";
    return 1;
  }
  out << reader->second(*answer, option(words, "--repo").value_or("")) << "\n";
  return 0;
}

}  // namespace

int run(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err) {
  if (!args.empty() && args[0] == "api") {
    if (auto words = split_words(args, {"--etag", "--graphql", "--program"})) {
      return api(*words, out, err);
    }
  } else if (!args.empty() && args[0] == "read") {
    if (auto words = split_words(args, {"--repo"})) return read(*words, out, err);
  }
  err << kUsage;
  return 2;
}

}  // namespace gh_tool
