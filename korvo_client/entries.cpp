#include "korvo_client/entries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "korvo_client/child_process.h"
#include "korvo_client/folders.h"
#include "korvo_client/git.h"
#include "korvo_client/io_error.h"
#include "korvo_client/unique_fd.h"

namespace korvo_client::entries {
namespace {

std::string_view trim_trailing_slashes(std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  return path;
}

// The text of a failed local change of the entry `name`.
std::string local_error(std::string_view name, const std::string& system_text) {
  if (system_text.find("exist") != std::string::npos) return fmt::format("{} already exists", name);
  return fmt::format("{}: {}", name, system_text);
}

std::string local_error(std::string_view name, int error) {
  return local_error(name, IoError::from_errno(error).message());
}

// Runs one remote change; its complaint is phrased for the entry `name`.
std::expected<void, std::string> run_change(const transport::SshTarget& host,
                                            const std::string& script, std::string_view name) {
  auto done = child_process::run(host.shell(script));
  if (!done) return std::unexpected("couldn't reach the host: " + done.error().message());
  if (done->success()) return {};
  const std::string said = done->stderr_text();
  if (said.find("exist") != std::string::npos) {
    return std::unexpected(fmt::format("{} already exists", name));
  }
  if (!said.empty()) return std::unexpected(fmt::format("{}: {}", name, said));
  return std::unexpected(fmt::format("couldn't change {}", name));
}

}  // namespace

std::optional<std::string> name_problem(std::string_view name) {
  if (name.empty()) return "a name is required";
  if (name == "." || name == "..") return "that name is reserved";
  if (name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos) {
    return "a name cannot contain a slash";
  }
  return std::nullopt;
}

std::expected<std::string, std::string> create_entry(const transport::SshTarget* host,
                                                     std::string_view parent, std::string_view name,
                                                     bool folder) {
  if (auto problem = name_problem(name)) return std::unexpected(*problem);
  const std::string path = fmt::format("{}/{}", trim_trailing_slashes(parent), name);
  if (host != nullptr) {
    // The shell's no-clobber mode makes the redirection fail when the file exists.
    const std::string script =
        folder ? "mkdir " + git::shell_quote(path) : "set -C; : > " + git::shell_quote(path);
    if (auto changed = run_change(*host, script, name); !changed) {
      return std::unexpected(changed.error());
    }
    return path;
  }
  if (folder) {
    if (::mkdir(path.c_str(), 0777) != 0) return std::unexpected(local_error(name, errno));
    return path;
  }
  UniqueFd created(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (created.get() < 0) return std::unexpected(local_error(name, errno));
  return path;
}

std::expected<std::string, std::string> rename_entry(const transport::SshTarget* host,
                                                     std::string_view path,
                                                     std::string_view new_name) {
  if (auto problem = name_problem(new_name)) return std::unexpected(*problem);
  const std::string_view trimmed = trim_trailing_slashes(path);
  const std::size_t slash = trimmed.rfind('/');
  if (slash == std::string_view::npos) return std::unexpected("this entry has no folder");
  const std::string target =
      fmt::format("{}/{}", trim_trailing_slashes(trimmed.substr(0, slash)), new_name);
  if (target == path) return target;
  if (host != nullptr) {
    const std::string quoted = git::shell_quote(target);
    const std::string script =
        fmt::format("if [ -e {0} ] || [ -L {0} ]; then echo exists >&2; exit 1; fi; mv -- {1} {0}",
                    quoted, git::shell_quote(path));
    if (auto changed = run_change(*host, script, new_name); !changed) {
      return std::unexpected(changed.error());
    }
    return target;
  }
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0) {
    return std::unexpected(fmt::format("{} already exists", new_name));
  }
  if (::rename(std::string(path).c_str(), target.c_str()) != 0) {
    return std::unexpected(local_error(new_name, errno));
  }
  return target;
}

std::expected<void, std::string> delete_entry(const transport::SshTarget* host,
                                              std::string_view path) {
  const std::string_view trimmed = trim_trailing_slashes(path);
  if (path.empty() || path.front() != '/' || std::count(trimmed.begin(), trimmed.end(), '/') < 2) {
    return std::unexpected("refusing to delete a top-level folder");
  }
  const std::string_view name = trimmed.substr(trimmed.rfind('/') + 1);
  if (host != nullptr) return run_change(*host, "rm -rf -- " + git::shell_quote(path), name);

  const std::string local(path);
  struct stat st {};
  if (::lstat(local.c_str(), &st) != 0) return std::unexpected(local_error(name, errno));
  if (S_ISDIR(st.st_mode)) {
    std::error_code error;
    std::filesystem::remove_all(local, error);
    if (error) return std::unexpected(local_error(name, error.value()));
    return {};
  }
  // A link, also one to a folder, goes as the link only.
  if (::unlink(local.c_str()) != 0) return std::unexpected(local_error(name, errno));
  return {};
}

std::optional<std::string> parent_of(std::string_view path) { return folders::parent_of(path); }

}  // namespace korvo_client::entries
