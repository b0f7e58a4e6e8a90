// korvo_client/command.h — a prepared child process: program, arguments and the changes to the
// inherited environment. Building one starts nothing; `transport::Stream::spawn` runs it.
//   auto cmd = Command("dasko").arg("--session").arg("work").env("DASKO_HOME", home);
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "korvo_client/environment.h"

namespace korvo_client {

class Command {
 public:
  explicit Command(std::filesystem::path program) : program_(std::move(program)) {}

  Command& arg(std::string word) &;
  Command&& arg(std::string word) && { return std::move(arg(std::move(word))); }
  Command& env(std::string name, std::string value) &;
  Command&& env(std::string name, std::string value) && {
    return std::move(env(std::move(name), std::move(value)));
  }
  Command& env_remove(std::string name) &;
  Command&& env_remove(std::string name) && { return std::move(env_remove(std::move(name))); }
  // The environment the changes apply to, instead of the process's own when the child starts: a
  // command run on a worker takes the copy made where the work began.
  Command& inherit(Environment base) &;
  Command&& inherit(Environment base) && { return std::move(inherit(std::move(base))); }

  const std::filesystem::path& program() const { return program_; }
  const std::vector<std::string>& args() const { return args_; }
  // The last change made to `name`: a value, nullopt for removed, or no entry at all.
  std::optional<std::optional<std::string>> env_change(std::string_view name) const;

  // argv: the program as given, then the arguments.
  std::vector<std::string> argv() const;
  // "NAME=value" entries of the inherited environment (the process's own as it is now, unless
  // one was given) with this command's changes applied.
  std::vector<std::string> environment() const;

 private:
  std::filesystem::path program_;
  std::vector<std::string> args_;
  // In the order made; a later change to the same name wins.
  std::vector<std::pair<std::string, std::optional<std::string>>> env_changes_;
  std::optional<Environment> base_;
};

}  // namespace korvo_client
