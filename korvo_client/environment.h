// korvo_client/environment.h — a copy of the process's environment, taken on the caller's thread
// for a worker to read instead of the live one: setenv on another thread (a test putting a
// variable back, a library) may rewrite the live environment while the worker reads it.
//   auto env = Environment::current();                              // on the UI thread
//   spawn_job([env = std::move(env)] { ensure_server(target, env); });  // reads only the copy
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvo_client {

class Environment {
 public:
  // The process's environment as it is now.
  static Environment current();
  // "NAME=value" entries, as the process holds them.
  explicit Environment(std::vector<std::string> entries) : entries_(std::move(entries)) {}

  // The value of `name` when present (an empty value included).
  std::optional<std::string_view> get(std::string_view name) const;
  const std::vector<std::string>& entries() const { return entries_; }

 private:
  std::vector<std::string> entries_;
};

}  // namespace korvo_client
