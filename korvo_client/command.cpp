/*
 * Records a child's arguments and environment changes in call order and resolves them into argv
 * and "NAME=value" entries when asked. The setters append or replace without checking, so one name
 * can occur several times among the changes. env_change settles such duplicates by taking the
 * newest, and environment relies on it to decide which inherited entries to drop.
 */
#include "korvo_client/command.h"

#include <algorithm>
#include <string_view>

namespace korvo_client {

Command& Command::arg(std::string word) & {
  args_.push_back(std::move(word));
  return *this;
}

Command& Command::env(std::string name, std::string value) & {
  env_changes_.emplace_back(std::move(name), std::move(value));
  return *this;
}

Command& Command::env_remove(std::string name) & {
  env_changes_.emplace_back(std::move(name), std::nullopt);
  return *this;
}

Command& Command::inherit(Environment base) & {
  base_ = std::move(base);
  return *this;
}

std::optional<std::optional<std::string>> Command::env_change(std::string_view name) const {
  auto it = std::find_if(env_changes_.rbegin(), env_changes_.rend(),
                         [&](const auto& change) { return change.first == name; });
  // The outer nullopt means the name was never changed; a removal returns an engaged outer
  // optional holding an inner nullopt.
  if (it == env_changes_.rend()) return std::nullopt;
  return it->second;
}

std::vector<std::string> Command::argv() const {
  std::vector<std::string> out;
  out.reserve(args_.size() + 1);
  out.push_back(program_.string());
  out.insert(out.end(), args_.begin(), args_.end());
  return out;
}

std::vector<std::string> Command::environment() const {
  std::vector<std::string> out;
  auto changed = [&](std::string_view entry) {
    auto name = entry.substr(0, entry.find('='));
    return env_change(name).has_value();
  };
  const Environment current = base_ ? Environment({}) : Environment::current();
  // Binds to a named object in both cases, so the reference outlives the loop; the process's
  // environment is read only when no base was given.
  const Environment& base = base_ ? *base_ : current;
  for (const std::string& entry : base.entries()) {
    if (!changed(entry)) out.push_back(entry);
  }
  for (std::size_t i = 0; i < env_changes_.size(); ++i) {
    const auto& [name, value] = env_changes_[i];
    // Only the last change of a name takes effect.
    bool later = std::any_of(env_changes_.begin() + i + 1, env_changes_.end(),
                             [&](const auto& c) { return c.first == name; });
    // Setting A=1, removing A and setting A=2 appends just "A=2"; a final removal appends nothing.
    if (!later && value) out.push_back(name + "=" + *value);
  }
  return out;
}

}  // namespace korvo_client
