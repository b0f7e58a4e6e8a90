#include "korvo_client/git.h"

#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "korvo_client/child_process.h"
#include "korvo_client/internal/utf8.h"
#include "korvo_protocol/utf8.h"

namespace korvo_client::git {
namespace {

std::string_view trimmed(std::string_view text) { return internal::trim_white_space(text); }

std::string_view without_trailing_slashes(std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  return path;
}

std::expected<child_process::Output, std::string> run_git(
    const Command& command, std::size_t output_limit = child_process::kOutputLimit,
    child_process::Overflow overflow = child_process::Overflow::Drain) {
  auto done = child_process::run(command, output_limit, overflow);
  if (!done) return std::unexpected("couldn't run git: " + done.error().message());
  return std::move(*done);
}

// The failure text of a git child: what it said on standard error, else `fallback`.
std::string failure_text(const child_process::Output& done, std::string_view fallback) {
  std::string said = done.stderr_text();
  return said.empty() ? std::string(fallback) : said;
}

}  // namespace

std::string shell_quote(std::string_view word) {
  std::string out = "'";
  for (const char c : word) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  out += '\'';
  return out;
}

std::string remote_home(const transport::SshTarget& target) {
  auto done = child_process::run(target.shell_multiplexed("printf '%s' \"$HOME\""));
  if (!done || !done->success()) return {};
  return std::string(trimmed(internal::from_utf8_lossy(done->stdout_bytes)));
}

std::string expand_local(std::string_view path) {
  path = trimmed(path);
  if (path.empty()) return {};
  const char* env = std::getenv("HOME");
  const std::string_view home =
      env != nullptr && korvo_protocol::is_valid_utf8(env) ? std::string_view(env) : "/";
  if (path == "~") return std::string(home);
  if (path.starts_with("~/")) {
    return fmt::format("{}/{}", without_trailing_slashes(home), path.substr(2));
  }
  return std::string(path);
}

std::string expand_remote(std::string_view path, std::string_view remote_home) {
  path = trimmed(path);
  if (remote_home.empty()) return std::string(path);
  if (path == "~") return std::string(without_trailing_slashes(remote_home));
  if (path.starts_with("~/")) {
    return fmt::format("{}/{}", without_trailing_slashes(remote_home), path.substr(2));
  }
  return std::string(path);
}

std::expected<void, std::string> init_repository(std::string_view folder) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(folder), ec);
  if (ec) {
    return std::unexpected(
        fmt::format("couldn't create {}: {}", folder, IoError::from_errno(ec.value()).message()));
  }
  auto done = run_git(Command("git").arg("init").arg("--quiet").arg(std::string(folder)));
  if (!done) return std::unexpected(done.error());
  if (!done->success()) return std::unexpected(failure_text(*done, "git init failed"));
  return {};
}

std::expected<std::string, std::string> run_in_dir(const transport::SshTarget* host,
                                                   std::string_view folder,
                                                   std::initializer_list<std::string_view> words,
                                                   std::size_t output_limit) {
  Command command("git");
  if (host == nullptr) {
    command.arg("-C").arg(std::string(folder));
    for (const auto word : words) command.arg(std::string(word));
  } else {
    command = host->shell(fmt::format("git -C {} {}", shell_quote(folder), fmt::join(words, " ")));
  }
  auto done = run_git(command, output_limit, child_process::Overflow::Kill);
  if (!done) return std::unexpected(done.error());
  const std::string_view first = words.size() > 0 ? *words.begin() : "";
  // A cut output would read as a shorter answer; git was stopped, so its status says nothing.
  if (done->stdout_cut) {
    return std::unexpected(fmt::format("git {} printed more than {} bytes", first, output_limit));
  }
  if (!done->success()) {
    return std::unexpected(failure_text(*done, fmt::format("git {} failed", first)));
  }
  return internal::from_utf8_lossy(done->stdout_bytes);
}

std::expected<void, std::string> run(const transport::SshTarget* host, std::string_view folder,
                                     std::initializer_list<std::string_view> words,
                                     const std::vector<std::string>& paths,
                                     std::string_view fallback) {
  if (paths.empty()) return {};
  Command command("git");
  if (host == nullptr) {
    command.arg("-C").arg(std::string(folder));
    for (const auto word : words) command.arg(std::string(word));
    for (const auto& path : paths) command.arg(path);
  } else {
    // Appended piece by piece: GCC 12 at -O3 reports a false -Wstringop-overflow for a literal
    // put before a temporary string.
    std::string line = "git -C ";
    line += shell_quote(folder);
    for (const auto word : words) (line += ' ') += shell_quote(word);
    for (const auto& path : paths) (line += ' ') += shell_quote(path);
    command = host->shell(line);
  }
  auto done = run_git(command);
  if (!done) return std::unexpected(done.error());
  if (!done->success()) return std::unexpected(failure_text(*done, fallback));
  return {};
}

}  // namespace korvo_client::git
