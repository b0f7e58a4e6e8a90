#include "korvo_client/upload.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <vector>

#include "korvo_client/child_process.h"
#include "korvo_client/git.h"
#include "korvo_client/internal/child_guard.h"
#include "korvo_client/internal/file_copy.h"
#include "korvo_client/internal/path_name.h"
#include "korvo_client/io_error.h"
#include "korvo_client/transport.h"
#include "korvo_client/unique_fd.h"
#include "korvo_protocol/utf8.h"

namespace korvo_client::upload {
namespace {

// The components of `path` as they name entries: empty ones and "." left out.
std::vector<std::string_view> components(std::string_view path) {
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    if (!part.empty() && part != ".") parts.push_back(part);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return parts;
}

// The folder that holds `source`: "." for a bare name.
std::string parent_folder(std::string_view source) {
  auto parts = components(source);
  if (!parts.empty()) parts.pop_back();
  std::string parent = !source.empty() && source.front() == '/' ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) parent += '/';
    parent += parts[i];
  }
  return parent.empty() ? "." : parent;
}

std::string local_error(std::string_view name, const IoError& error) {
  if (error.os_error() == EEXIST) return fmt::format("{} already exists", name);
  return fmt::format("{}: {}", name, error.message());
}

// The verdict on a remote side that has run.
std::expected<void, std::string> judge_remote(const child_process::Output& done,
                                              std::string_view name) {
  if (done.success()) return {};
  const std::string said = done.stderr_text();
  if (said.find("exist") != std::string::npos) {
    return std::unexpected(fmt::format("{} already exists", name));
  }
  if (!said.empty()) return std::unexpected(said);
  return std::unexpected(fmt::format("couldn't upload {}", name));
}

std::expected<void, std::string> upload_folder_remote(const transport::SshTarget& host,
                                                      std::string_view source,
                                                      const std::string& name,
                                                      const std::string& target,
                                                      std::string_view destination) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    return std::unexpected(
        fmt::format("couldn't pack {}: {}", name, IoError::last_os_error().message()));
  }
  UniqueFd archive(fds[0]);
  UniqueFd archive_end(fds[1]);
  UniqueFd nothing(::open("/dev/null", O_RDWR | O_CLOEXEC));
  // No extended-attribute companion files in the archive; "--" keeps a name like "-x" a name.
  Command tar("tar");
  tar.arg("-cf").arg("-").arg("-C").arg(parent_folder(source)).arg("--").arg(name);
  tar.env("COPYFILE_DISABLE", "1");
  auto pid = transport::internal::spawn_process(transport::internal::exec_image(tar),
                                                {nothing.get(), archive_end.get(), nothing.get()});
  if (!pid)
    return std::unexpected(fmt::format("couldn't pack {}: {}", name, pid.error().message()));
  internal::ChildGuard packer(*pid);
  archive_end = UniqueFd();

  const std::string script =
      fmt::format("if [ -e {} ]; then echo 'exists' >&2; exit 1; fi; tar -xf - -C {}",
                  git::shell_quote(target), git::shell_quote(destination));
  child_process::RunOptions options;
  options.input_fd = archive.get();
  auto done = child_process::run(host.shell(script), options);
  // A packer still writing into a pipe nobody reads now ends with it.
  archive = UniqueFd();
  const int packed = packer.wait();
  if (!done) return std::unexpected("couldn't reach the host: " + done.error().message());
  if (auto judged = judge_remote(*done, name); !judged) return judged;
  if (!WIFEXITED(packed) || WEXITSTATUS(packed) != 0 || done->input_error) {
    return std::unexpected(fmt::format("couldn't pack {}", name));
  }
  return {};
}

std::expected<void, std::string> upload_file_remote(const transport::SshTarget& host, int file,
                                                    const std::string& name,
                                                    const std::string& target) {
  child_process::RunOptions options;
  options.input_fd = file;
  auto done = child_process::run(host.shell("set -C; cat > " + git::shell_quote(target)), options);
  if (!done) return std::unexpected("couldn't reach the host: " + done.error().message());
  if (auto judged = judge_remote(*done, name); !judged) return judged;
  if (done->input_error) {
    // The remote side made the file (no-clobber), so the short copy is ours to take back.
    (void)child_process::run(host.shell("rm -f -- " + git::shell_quote(target)));
    return std::unexpected(fmt::format("{}: {}", name, done->input_error->message()));
  }
  return {};
}

}  // namespace

std::optional<std::string> entry_name(std::string_view source) {
  const auto name = internal::final_name(source);
  if (!name || !korvo_protocol::is_valid_utf8(*name)) return std::nullopt;
  return std::string(*name);
}

std::expected<std::string, std::string> upload_path(const transport::SshTarget* host,
                                                    std::string_view source,
                                                    std::string_view destination_folder) {
  const auto name = entry_name(source);
  if (!name) return std::unexpected("this file has no usable name");
  std::string_view destination = destination_folder;
  while (!destination.empty() && destination.back() == '/') destination.remove_suffix(1);
  const std::string target = fmt::format("{}/{}", destination, *name);
  const std::string local_source(source);

  struct stat st {};
  const bool folder = ::stat(local_source.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  if (folder) {
    if (host != nullptr) {
      if (auto sent = upload_folder_remote(*host, source, *name, target, destination_folder);
          !sent) {
        return std::unexpected(sent.error());
      }
      return *name;
    }
    if (auto copied = internal::copy_tree(local_source, target); !copied) {
      return std::unexpected(local_error(*name, copied.error()));
    }
    return *name;
  }

  UniqueFd file(::open(local_source.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) {
    return std::unexpected(fmt::format("{}: {}", *name, IoError::last_os_error().message()));
  }
  if (host != nullptr) {
    if (auto sent = upload_file_remote(*host, file.get(), *name, target); !sent) {
      return std::unexpected(sent.error());
    }
    return *name;
  }
  if (auto copied = internal::copy_new_file(file.get(), target); !copied) {
    return std::unexpected(local_error(*name, copied.error()));
  }
  return *name;
}

}  // namespace korvo_client::upload
