#include "korvo_client/download.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "korvo_client/child_process.h"
#include "korvo_client/git.h"
#include "korvo_client/internal/file_copy.h"
#include "korvo_client/io_error.h"
#include "korvo_client/unique_fd.h"

namespace korvo_client::download {
namespace {

std::string_view trim_trailing_slashes(std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  return path;
}

std::string failed(std::string_view name, const IoError& error) {
  return fmt::format("{}: {}", name, error.message());
}

// A local file copied with its permission bits; a destination the failed copy made or cut short
// is removed.
std::expected<void, std::string> copy_local_file(const std::string& path, std::string_view name,
                                                 const std::filesystem::path& destination) {
  UniqueFd in(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  if (in.get() < 0 || ::fstat(in.get(), &st) != 0) {
    return std::unexpected(failed(name, IoError::last_os_error()));
  }
  UniqueFd out(::open(destination.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (out.get() < 0) return std::unexpected(failed(name, IoError::last_os_error()));
  auto copied = internal::copy_contents(in.get(), out.get());
  if (copied && ::fchmod(out.get(), st.st_mode & 07777) != 0) {
    copied = std::unexpected(IoError::last_os_error());
  }
  if (!copied) {
    ::unlink(destination.c_str());
    return std::unexpected(failed(name, copied.error()));
  }
  return {};
}

// The program whose standard output is the download.
Command source_command(const transport::SshTarget* host, std::string_view path, bool folder) {
  if (!folder) return host->shell("cat -- " + git::shell_quote(path));
  const std::string_view trimmed = trim_trailing_slashes(path);
  const std::size_t slash = trimmed.rfind('/');
  const std::string parent = slash == std::string_view::npos ? "."
                             : slash == 0                    ? "/"
                                          : std::string(trimmed.substr(0, slash));
  const std::string name(slash == std::string_view::npos ? trimmed : trimmed.substr(slash + 1));
  if (host != nullptr) {
    return host->shell(
        fmt::format("tar -czf - -C {} -- {}", git::shell_quote(parent), git::shell_quote(name)));
  }
  Command tar("tar");
  tar.arg("-czf").arg("-").arg("-C").arg(parent).arg("--").arg(name);
  tar.env("COPYFILE_DISABLE", "1");
  return tar;
}

}  // namespace

std::expected<void, std::string> download_path(const transport::SshTarget* host,
                                               std::string_view path, bool folder,
                                               const std::filesystem::path& destination) {
  const std::string_view trimmed = trim_trailing_slashes(path);
  const std::string_view name = trimmed.substr(trimmed.rfind('/') + 1);
  if (host == nullptr && !folder) return copy_local_file(std::string(path), name, destination);

  UniqueFd out(::open(destination.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (out.get() < 0) return std::unexpected(failed(name, IoError::last_os_error()));
  child_process::RunOptions options;
  options.stdout_fd = out.get();
  auto done = child_process::run(source_command(host, path, folder), options);
  std::string error;
  if (!done) {
    error = fmt::format("couldn't reach {}: {}", name, done.error().message());
  } else if (!done->success()) {
    error = done->stderr_text();
    if (error.empty()) error = fmt::format("couldn't download {}", name);
  }
  if (error.empty()) return {};
  out = UniqueFd();
  ::unlink(destination.c_str());
  return std::unexpected(error);
}

}  // namespace korvo_client::download
