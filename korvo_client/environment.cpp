#include "korvo_client/environment.h"

#include <unistd.h>

namespace korvo_client {

Environment Environment::current() {
  std::vector<std::string> entries;
  for (char** entry = ::environ; entry && *entry; ++entry) entries.emplace_back(*entry);
  return Environment(std::move(entries));
}

std::optional<std::string_view> Environment::get(std::string_view name) const {
  for (const std::string& entry : entries_) {
    const std::string_view e(entry);
    if (e.size() > name.size() && e.starts_with(name) && e[name.size()] == '=')
      return e.substr(name.size() + 1);
  }
  return std::nullopt;
}

}  // namespace korvo_client
