/*
 * Replaces the bytes of an existing file, either on another machine through a shell script or on
 * this one through system calls. write_text picks the route by whether a host pointer is given.
 * The remote route feeds the contents to the script's standard input and returns what the script
 * prints on stderr as the error; the local route checks, reserves, writes and then trims.
 */
#include "korvo_client/write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>

#include "korvo_client/child_process.h"
#include "korvo_client/git.h"
#include "korvo_client/io_error.h"
#include "korvo_client/unique_fd.h"

namespace korvo_client::write {
namespace {

std::string system_text(int error) { return IoError::from_errno(error).message(); }

// The new contents land in a temporary copy first; the target is overwritten, in place, only
// once the copy holds every byte that was sent.
std::string save_script(std::string_view path, std::size_t size) {
  return fmt::format(
      "f={}\n"
      "[ -f \"$f\" ] || {{ echo 'the file is gone' >&2; exit 1; }}\n"
      "t=$(mktemp \"${{f%/*}}/.korvo-save.XXXXXX\" 2>/dev/null || mktemp) || exit 1\n"
      "trap 'rm -f \"$t\"' EXIT\n"
      "cat > \"$t\" || exit 1\n"
      "[ \"$(wc -c < \"$t\" | tr -d ' ')\" = {} ] || {{ echo 'the connection dropped before the "
      "whole file arrived; the file was not changed' >&2; exit 1; }}\n"
      "cat \"$t\" > \"$f\"\n",
      git::shell_quote(path), size);
}

std::expected<void, std::string> write_remote(const transport::SshTarget& host,
                                              std::string_view path, std::string_view contents) {
  child_process::RunOptions options;
  options.input = contents;
  auto done = child_process::run(host.shell(save_script(path, contents.size())), options);
  if (!done) return std::unexpected("couldn't reach the host: " + done.error().message());
  if (done->success()) return {};
  const std::string said = done->stderr_text();
  return std::unexpected(said.empty() ? std::string("couldn't write the file") : said);
}

std::expected<void, std::string> write_local(const std::string& path, std::string_view contents) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return std::unexpected("the file is gone");
  }
  // Without O_CREAT a file removed since the stat is an error, not a new file.
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
  if (fd.get() < 0) return std::unexpected(system_text(errno));
  // Reserving the space first means a full disk refuses the save before a byte is changed.
  if (!contents.empty() &&
      ::fallocate(fd.get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(contents.size())) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS) {
    return std::unexpected(system_text(errno));
  }
  std::size_t written = 0;
  // pwrite may accept fewer bytes than asked, so each turn resumes at `written`.
  while (written < contents.size()) {
    const ssize_t n = ::pwrite(fd.get(), contents.data() + written, contents.size() - written,
                               static_cast<off_t>(written));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::unexpected(system_text(errno));
    written += static_cast<std::size_t>(n);
  }
  // Saving 4 bytes over 10 would otherwise leave 6 old ones at the end. For empty contents this
  // call alone empties the file.
  if (::ftruncate(fd.get(), static_cast<off_t>(contents.size())) != 0) {
    return std::unexpected(system_text(errno));
  }
  return {};
}

}  // namespace

std::expected<void, std::string> write_text(const transport::SshTarget* host, std::string_view path,
                                            std::string_view contents) {
  if (host != nullptr) return write_remote(*host, path, contents);
  return write_local(std::string(path), contents);
}

}  // namespace korvo_client::write
