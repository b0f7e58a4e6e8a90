#include "korvo_client/read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <sstream>
#include <utility>

#include "korvo_client/child_process.h"
#include "korvo_client/git.h"
#include "korvo_client/internal/utf8.h"
#include "korvo_client/overloaded.h"
#include "korvo_client/unique_fd.h"

namespace korvo_client::read {
namespace {

std::string system_error_text(int error) { return IoError::from_errno(error).message(); }

// Runs `command` to its end: standard output, or what went wrong phrased with `activity`.
std::expected<std::string, std::string> command_output(const Command& command,
                                                       std::string_view activity,
                                                       std::size_t output_limit) {
  auto done = child_process::run(command, output_limit);
  if (!done)
    return std::unexpected(fmt::format("couldn't {}: {}", activity, done.error().message()));
  if (!done->success()) {
    std::string said = done->stderr_text();
    return std::unexpected(said.empty() ? fmt::format("couldn't {}", activity) : said);
  }
  return std::move(done->stdout_bytes);
}

// At most `count` bytes from the start of a local file.
std::expected<std::string, std::string> read_prefix(std::string_view path, std::size_t count) {
  UniqueFd fd(::open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return std::unexpected(system_error_text(errno));
  std::string bytes;
  char block[64 * 1024];
  while (bytes.size() < count) {
    const std::size_t want = std::min(sizeof block, count - bytes.size());
    const ssize_t n = ::read(fd.get(), block, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::unexpected(system_error_text(errno));
    if (n == 0) break;
    bytes.append(block, static_cast<std::size_t>(n));
  }
  return bytes;
}

std::expected<std::string, std::string> head(const transport::SshTarget* host,
                                             std::string_view path, std::size_t count) {
  if (host == nullptr) return read_prefix(path, count);
  return command_output(host->shell(fmt::format("head -c {} -- {}", count, git::shell_quote(path))),
                        "read the file", count);
}

std::expected<std::string, std::string> staged_bytes(const transport::SshTarget* host,
                                                     const StagedFile& staged) {
  // Stage 0 spelled out: a path such as "1:x" must not be read as stage 1 of "x". No text
  // conversion filters: a repository's attributes must not make git run programs.
  const std::string object = ":0:" + staged.path;
  // Only the first kTextLimit + 1 bytes decide the result, so the rest is not kept.
  if (host == nullptr) {
    return command_output(
        Command("git").arg("-C").arg(staged.repo).arg("show").arg("--no-textconv").arg(object),
        "read the staged file", kTextLimit + 1);
  }
  return command_output(
      host->shell(fmt::format("git -C {} show --no-textconv {}", git::shell_quote(staged.repo),
                              git::shell_quote(object))),
      "read the staged file", kTextLimit + 1);
}

}  // namespace

std::expected<std::string, std::string> file_stamp(const transport::SshTarget* host,
                                                   std::string_view path) {
  if (host != nullptr) {
    auto out = command_output(host->shell("cksum -- " + git::shell_quote(path)), "check the file",
                              child_process::kOutputLimit);
    if (!out) return out;
    std::istringstream words(internal::from_utf8_lossy(*out));
    std::string checksum, size;
    if (!(words >> checksum >> size)) return std::unexpected("couldn't check the file");
    return checksum + ":" + size;
  }
  struct stat info {};
  if (::stat(std::string(path).c_str(), &info) != 0) {
    return std::unexpected(system_error_text(errno));
  }
  const long long nanos =
      info.st_mtim.tv_sec < 0
          ? 0
          : static_cast<long long>(info.st_mtim.tv_sec) * 1'000'000'000LL + info.st_mtim.tv_nsec;
  return fmt::format("{}:{}", static_cast<long long>(info.st_size), nanos);
}

std::expected<std::string, std::string> read_bytes(const transport::SshTarget* host,
                                                   std::string_view path, std::size_t max_bytes) {
  auto bytes = head(host, path, max_bytes + 1);
  if (!bytes) return bytes;
  if (bytes->size() > max_bytes) {
    return std::unexpected(fmt::format("larger than {} MB", max_bytes / (1024 * 1024)));
  }
  return bytes;
}

bool is_file(const transport::SshTarget* host, std::string_view path) {
  if (host != nullptr) {
    return command_output(host->shell("test -f " + git::shell_quote(path)), "stat",
                          child_process::kOutputLimit)
        .has_value();
  }
  struct stat info {};
  return ::stat(std::string(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::expected<TextFile, std::string> read_text(const transport::SshTarget* host,
                                               const TextSource& source) {
  auto bytes =
      std::visit(Overloaded{
                     [&](const FilePath& file) { return head(host, file.path, kTextLimit + 1); },
                     [&](const StagedFile& staged) { return staged_bytes(host, staged); },
                 },
                 source);
  if (!bytes) return std::unexpected(bytes.error());
  const std::string_view kept = std::string_view(*bytes).substr(0, kTextLimit);
  if (kept.find('\0') != std::string_view::npos) return std::unexpected("binary file");
  std::string text = internal::from_utf8_lossy(kept);
  const bool replaced = text != kept;
  return TextFile{std::move(text), bytes->size() > kTextLimit, replaced};
}

}  // namespace korvo_client::read
