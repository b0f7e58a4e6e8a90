// korvo/logging.h — the window process's diagnostic output, set up once before the GUI starts: a
// level from KORVO_LOG, logs/korvo.log in the configuration directory (owner-only, appended
// across runs, moved to korvo.log.1 before it passes 4 MiB), a coloured copy on stderr when stderr
// is a terminal, and a crash record appended to the same file when the process dies of an
// uncaught exception or a fatal signal. The one-shot command-line modes run without any of it.
//   korvo::logging::init(korvo_client::discovery::korvo_config_dir());
#pragma once

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include <spdlog/common.h>

#include "korvo_client/io_error.h"
#include "korvo_client/version.h"

namespace korvo::logging {

// The version the crash record names.
inline constexpr std::string_view kProgramVersion = korvo_client::kClientVersion;

// The level KORVO_LOG selects: its value trimmed and compared without case: "trace", "debug",
// "info", "warn", "error" or "off". Unset (nullptr), not UTF-8, empty or any other word: warn.
spdlog::level::level_enum level_from(const char* korvo_log);

// Whether the stderr copy exists and is coloured: none when stderr is not a terminal; otherwise
// coloured unless NO_COLOR is set to a non-empty value.
enum class StderrOutput { Plain, Coloured };
std::optional<StderrOutput> stderr_output(bool stderr_is_terminal, const char* no_color);

// The log file, shared by every thread that logs and by the crash record. Each record, and each
// rotation, is written whole under the file's lock.
class RotatingFile {
 public:
  // A record that would take a non-empty file past this many bytes first moves it aside.
  static constexpr std::uint64_t kLimit = 4 * 1024 * 1024;

  // Makes sure `path` exists and is owner-only without truncating it, and opens it for
  // appending; its current size counts as written.
  static std::expected<std::shared_ptr<RotatingFile>, korvo_client::IoError> open(
      const std::filesystem::path& path);

  ~RotatingFile();
  RotatingFile(const RotatingFile&) = delete;
  RotatingFile& operator=(const RotatingFile&) = delete;

  // Writes all of `bytes` as one record. When the file is not empty and the record would take it
  // past kLimit, the file is first renamed to "<path>.1" (replacing an older one) and a new
  // owner-only file is started; a failed rotation is dropped and retried at the next record. A
  // record longer than kLimit is written whole. Any thread.
  std::expected<void, korvo_client::IoError> write(std::string_view bytes);

  // Holds the file's lock as a logging thread does mid-record, so that tests can show the crash
  // record does not wait for it.
  std::unique_lock<std::mutex> hold_lock_for_testing() { return std::unique_lock(mu_); }

 private:
  friend struct CrashAccess;
  RotatingFile(std::filesystem::path path, int fd, std::uint64_t written);

  std::mutex mu_;  // guards written_ and the file's identity; the crash record only try-locks it
  const std::filesystem::path path_;
  std::uint64_t written_;
  // Atomic because the crash record reads it without the lock when a crashing thread holds it.
  std::atomic<int> fd_;
};

// Sets up logging for the window process; never fails, a problem only drops the affected
// output. Installs the default spdlog logger (which korvo_client::log writes through) on the first
// call only, and the crash record once per process.
void init(const std::filesystem::path& config_dir);

// Installs the crash record: on std::terminate or SIGSEGV, SIGBUS, SIGILL, SIGFPE or SIGABRT it
// appends "[<unix seconds>] korvo <version> panicked on thread <name>: <what happened>", a
// backtrace and a blank line to `file` (when there is one), hands over to the handler that was
// installed before it, and ends the process. It never waits: it writes with write(2) to the
// descriptor the file already holds and only try-locks the file. The calling thread (the UI
// thread) also gets a spare signal stack, so that a stack overflow there is recorded too. Later
// calls do nothing.
void install_crash_record(std::shared_ptr<RotatingFile> file);

}  // namespace korvo::logging
