// testing/scoped_env.h — sets or removes environment variables for one test and puts the old
// values back when it ends. Tests that use it must not run threads that read the environment.
//   korvo_testing::ScopedEnv env({{"DASKO_HOME", "/tmp/h"}, {"HOME", std::nullopt}});
#pragma once

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvo_testing {

class ScopedEnv {
 public:
  using Change = std::pair<std::string, std::optional<std::string>>;

  explicit ScopedEnv(std::initializer_list<Change> changes) {
    for (const auto& [name, value] : changes) set(name, value);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) apply(it->first, it->second);
  }

  void set(const std::string& name, const std::optional<std::string>& value) {
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    apply(name, value);
  }

 private:
  static void apply(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }

  std::vector<Change> saved_;
};

}  // namespace korvo_testing
