#include "korvo_client/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "korvo_client/log.h"
#include "korvo_client/unicode.h"

namespace korvo_client::private_files {
namespace {

constexpr std::string_view kTarget = "korvo_db";

IoError from_error_code(const std::error_code& ec) {
  return ec.category() == std::generic_category() || ec.category() == std::system_category()
             ? IoError::from_errno(ec.value())
             : IoError::custom(IoError::Kind::Other, ec.message());
}

int chmod_retrying(const std::filesystem::path& path, mode_t mode) {
  int rc;
  do {
    rc = ::chmod(path.c_str(), mode);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

// Closes the descriptor unless released.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

IoResult write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(IoError::last_os_error());
    }
    if (n == 0) {
      return std::unexpected(
          IoError::custom(IoError::Kind::WriteZero, "failed to write whole buffer"));
    }
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return {};
}

// ".<name>." of the temporary siblings of `file`; the process id and a counter follow.
std::string temporary_prefix(const std::filesystem::path& file) {
  return "." + korvo_client::unicode::from_utf8_lossy(file.filename().native()) + ".";
}

// Every whole-file write gets its own temporary name: two threads writing one target must never
// share (and truncate) one temporary file, and the process id keeps processes apart.
std::filesystem::path temporary_sibling(const std::filesystem::path& file) {
  static std::atomic<std::uint64_t> next_write{0};
  return file.parent_path() /
         fmt::format("{}{}.{}.tmp", temporary_prefix(file), ::getpid(), next_write.fetch_add(1));
}

bool all_digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Exactly what temporary_sibling makes: "<prefix><pid>.<n>.tmp". The sibling of a longer name
// ("settings.json.bad") shares the prefix but not the shape.
bool is_temporary_of(std::string_view name, std::string_view prefix) {
  constexpr std::string_view kSuffix = ".tmp";
  if (!name.starts_with(prefix) || !name.ends_with(kSuffix)) return false;
  name = name.substr(prefix.size(), name.size() - prefix.size() - kSuffix.size());
  const auto dot = name.find('.');
  return dot != std::string_view::npos && all_digits(name.substr(0, dot)) &&
         all_digits(name.substr(dot + 1));
}

IoResult write_and_replace(const std::filesystem::path& tmp, const std::filesystem::path& file,
                           std::span<const std::uint8_t> bytes) {
  Fd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (fd.get() < 0) return std::unexpected(IoError::last_os_error());
  if (auto written = write_all(fd.get(), bytes); !written) return written;
  // Linux has no F_FULLFSYNC; fsync is its full flush to stable storage.
  int rc;
  do {
    rc = ::fsync(fd.get());
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) return std::unexpected(IoError::last_os_error());
  if (::rename(tmp.c_str(), file.c_str()) != 0) return std::unexpected(IoError::last_os_error());
  return {};
}

}  // namespace

IoResult private_dir(const std::filesystem::path& dir) {
  std::error_code ec;
  bool existed = std::filesystem::is_directory(dir, ec);
  std::filesystem::create_directories(dir, ec);
  if (ec) return std::unexpected(from_error_code(ec));
  // "a/.korvo/" has an empty last component; the name that counts is the directory's own.
  std::filesystem::path name =
      dir.filename().empty() ? dir.parent_path().filename() : dir.filename();
  if (existed && name != ".korvo") return {};
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) return std::unexpected(IoError::last_os_error());
  if ((st.st_mode & 0077) == 0) return {};
  (void)chmod_retrying(dir, 0700);  // a folder we cannot tighten is still usable
  return {};
}

IoResult create_private(const std::filesystem::path& file) {
  {
    Fd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    if (fd.get() < 0) return std::unexpected(IoError::last_os_error());
  }
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return std::unexpected(IoError::last_os_error());
  if ((st.st_mode & 0077) != 0 && chmod_retrying(file, 0600) != 0) {
    return std::unexpected(IoError::last_os_error());
  }
  return {};
}

IoResult write_private(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
  std::filesystem::path tmp = temporary_sibling(file);
  auto done = write_and_replace(tmp, file, bytes);
  if (!done) ::unlink(tmp.c_str());  // nothing there, or our own half-written file
  return done;
}

IoResult write_private(const std::filesystem::path& file, std::string_view text) {
  return write_private(file,
                       std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::size_t remove_stale_temporaries(const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  const std::string prefix = temporary_prefix(file);
  const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
  const auto now = fs::file_time_type::clock::now();
  std::size_t removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!is_temporary_of(it->path().filename().native(), prefix)) continue;
    std::error_code entry_ec;
    if (!it->is_regular_file(entry_ec)) continue;
    const auto written = fs::last_write_time(it->path(), entry_ec);
    // A time in the future (a clock set back) is never stale.
    if (entry_ec || now - written < kStaleTemporaryAge) continue;
    if (fs::remove(it->path(), entry_ec)) ++removed;
  }
  return removed;
}

std::int64_t now() {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
  return seconds < 0 ? 0 : static_cast<std::int64_t>(seconds);
}

void retire(const std::filesystem::path& file) {
  std::filesystem::path target = file;
  target += ".migrated";
  if (::rename(file.c_str(), target.c_str()) != 0) {
    IoError e = IoError::last_os_error();
    korvo_client::log::warn(kTarget,
                            fmt::format("could not set {} aside: {}", file.string(), e.message()));
  }
}

IoResult keep_bad_file(const std::filesystem::path& file,
                       const std::optional<std::string_view>& read_text,
                       std::string_view log_target, std::string_view what) {
  std::filesystem::path bad = file;
  bad += ".bad";
  IoResult kept;
  if (read_text) {
    kept = write_private(bad, *read_text);
  } else {
    std::error_code ec;
    std::filesystem::copy_file(file, bad, std::filesystem::copy_options::overwrite_existing, ec);
    kept = ec ? IoResult(std::unexpected(from_error_code(ec))) : create_private(bad);
  }
  if (kept) {
    korvo_client::log::warn(log_target,
                            fmt::format("kept the unacceptable {} before replacing it", what),
                            {{"path", bad.string()}});
  } else {
    korvo_client::log::warn(
        log_target,
        fmt::format("could not keep the unacceptable {}: {}", what, kept.error().message()),
        {{"path", bad.string()}});
  }
  return kept;
}

}  // namespace korvo_client::private_files
