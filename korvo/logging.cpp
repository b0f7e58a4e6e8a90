// korvo/logging.cpp — the level filter, the rotating log file and its spdlog sink, and the crash
// record that fatal signals and std::terminate append to the same file.
#include "korvo/logging.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "korvo_client/private_files.h"
#include "korvo_protocol/utf8.h"

namespace korvo::logging {

using korvo_client::IoError;

// The crash record's way into the file, past the lock it must not wait for.
struct CrashAccess {
  static std::mutex& mutex(RotatingFile& f) { return f.mu_; }
  static int fd(const RotatingFile& f) { return f.fd_.load(std::memory_order_acquire); }
};

namespace {

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) {
      return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Writes all of `bytes` to `fd`, in pieces the kernel accepts, retrying after a signal.
std::expected<void, IoError> write_all(int fd, std::string_view bytes, std::uint64_t* written) {
  constexpr std::size_t kMaxPiece = INT_MAX;
  while (!bytes.empty()) {
    const std::size_t piece = std::min(bytes.size(), kMaxPiece);
    const ssize_t n = ::write(fd, bytes.data(), piece);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(IoError::last_os_error());
    }
    if (n == 0) {
      return std::unexpected(
          IoError::custom(IoError::Kind::WriteZero, "failed to write whole buffer"));
    }
    if (written != nullptr) *written += static_cast<std::uint64_t>(n);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

std::expected<int, IoError> open_for_append(const std::filesystem::path& path) {
  if (auto made = korvo_client::private_files::create_private(path); !made)
    return std::unexpected(made.error());
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return std::unexpected(IoError::last_os_error());
  return fd;
}

// spdlog's output into the rotating file: plain text, one record per write.
class FileSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  explicit FileSink(std::shared_ptr<RotatingFile> file) : file_(std::move(file)) {}

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    spdlog::memory_buf_t line;
    formatter_->format(msg, line);
    // A failed write has nowhere to be reported; the next record tries again.
    (void)file_->write(std::string_view(line.data(), line.size()));
  }
  void flush_() override {}

 private:
  std::shared_ptr<RotatingFile> file_;
};

}  // namespace

spdlog::level::level_enum level_from(const char* korvo_log) {
  if (korvo_log == nullptr) return spdlog::level::warn;
  std::string_view value(korvo_log);
  if (!korvo_protocol::is_valid_utf8(value)) return spdlog::level::warn;
  while (!value.empty() && is_space(value.front())) value.remove_prefix(1);
  while (!value.empty() && is_space(value.back())) value.remove_suffix(1);
  static constexpr std::pair<std::string_view, spdlog::level::level_enum> kLevels[] = {
      {"trace", spdlog::level::trace}, {"debug", spdlog::level::debug},
      {"info", spdlog::level::info},   {"warn", spdlog::level::warn},
      {"error", spdlog::level::err},   {"off", spdlog::level::off}};
  for (const auto& [word, level] : kLevels) {
    if (equals_ignoring_case(value, word)) return level;
  }
  return spdlog::level::warn;
}

std::optional<StderrOutput> stderr_output(bool stderr_is_terminal, const char* no_color) {
  if (!stderr_is_terminal) return std::nullopt;
  if (no_color != nullptr && no_color[0] != '\0') return StderrOutput::Plain;
  return StderrOutput::Coloured;
}

RotatingFile::RotatingFile(std::filesystem::path path, int fd, std::uint64_t written)
    : path_(std::move(path)), written_(written), fd_(fd) {}

RotatingFile::~RotatingFile() {
  const int fd = fd_.load();
  if (fd >= 0) ::close(fd);
}

std::expected<std::shared_ptr<RotatingFile>, IoError> RotatingFile::open(
    const std::filesystem::path& path) {
  auto fd = open_for_append(path);
  if (!fd) return std::unexpected(fd.error());
  struct stat st {};
  const std::uint64_t size = ::fstat(*fd, &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  return std::shared_ptr<RotatingFile>(new RotatingFile(path, *fd, size));
}

std::expected<void, IoError> RotatingFile::write(std::string_view bytes) {
  if (bytes.empty()) return {};
  std::scoped_lock lock(mu_);
  if (written_ > 0 && written_ + bytes.size() > kLimit) {
    std::filesystem::path aside = path_;
    aside += ".1";
    // Any failure keeps the current file; the next record tries again.
    if (::rename(path_.c_str(), aside.c_str()) == 0) {
      if (auto fresh = open_for_append(path_)) {
        ::close(fd_.exchange(*fresh, std::memory_order_acq_rel));
        written_ = 0;
      }
    }
  }
  return write_all(fd_.load(std::memory_order_relaxed), bytes, &written_);
}

// ---- crash record --------------------------------------------------------------------------
//
// Everything below may run in a signal handler, so it allocates nothing, takes no lock it could
// wait for, and only calls functions that are async-signal-safe (write, prctl, clock_gettime,
// sigaction, raise) plus glibc's backtrace, which is loaded at install time so that it does not
// have to load libgcc while the process is dying.

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Owned for the life of the process. Nothing reads it after it is set, so without `volatile` the
// compiler may drop the store, and the leak checker then takes the file for lost at exit.
std::shared_ptr<RotatingFile>* volatile g_crash_file = nullptr;
std::atomic<RotatingFile*> g_crash_target{nullptr};
std::atomic<bool> g_crash_recorded{false};
std::terminate_handler g_previous_terminate = nullptr;
struct sigaction g_previous_actions[NSIG];
char g_process_name[17] = {};
// Room to run the handler when the fault was a stack overflow.
alignas(16) char g_alt_stack[64 * 1024];

// A fixed buffer that text is appended to; what does not fit is cut off.
class RecordBuffer {
 public:
  void append(std::string_view text) {
    const std::size_t n = std::min(text.size(), sizeof(buf_) - len_);
    std::memcpy(buf_ + len_, text.data(), n);
    len_ += n;
  }
  void append_number(std::uint64_t value) {
    char digits[20];
    std::size_t n = 0;
    do {
      digits[n++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    while (n > 0) append(std::string_view(&digits[--n], 1));
  }
  std::string_view view() const { return {buf_, len_}; }

 private:
  char buf_[1536];
  std::size_t len_ = 0;
};

void append_thread_name(RecordBuffer& out) {
  const bool is_main = static_cast<pid_t>(::syscall(SYS_gettid)) == ::getpid();
  if (is_main) {
    out.append("main");
    return;
  }
  char name[17] = {};
  // A thread nobody named carries the process's name, which it inherited.
  if (::prctl(PR_GET_NAME, name, 0, 0, 0) != 0 || name[0] == '\0' ||
      std::strcmp(name, g_process_name) == 0) {
    out.append("unnamed");
    return;
  }
  out.append(name);
}

// Appends the record for `what` to the crash file: the first crash only, since a terminate that
// aborts also raises SIGABRT.
void write_crash_record(std::string_view what) {
  if (g_crash_recorded.exchange(true)) return;
  RotatingFile* file = g_crash_target.load(std::memory_order_acquire);
  if (file == nullptr) return;

  RecordBuffer header;
  timespec now{};
  if (::clock_gettime(CLOCK_REALTIME, &now) == 0 && now.tv_sec >= 0) {
    header.append("[");
    header.append_number(static_cast<std::uint64_t>(now.tv_sec));
    header.append("]");
  }
  header.append(" korvo ");
  header.append(kProgramVersion);
  header.append(" panicked on thread ");
  append_thread_name(header);
  header.append(": ");
  header.append(what);
  header.append("\n");

  void* frames[64];
  const int depth = ::backtrace(frames, 64);

  // Without the lock when another thread (or this one, mid-record) holds it: the file is opened
  // for appending, so the record still lands whole after what was written.
  std::mutex& mu = CrashAccess::mutex(*file);
  const bool locked = mu.try_lock();
  const int fd = CrashAccess::fd(*file);
  (void)write_all(fd, header.view(), nullptr);
  ::backtrace_symbols_fd(frames, depth, fd);
  (void)write_all(fd, "\n", nullptr);
  if (locked) mu.unlock();
}

std::string_view signal_name(int sig) {
  switch (sig) {
    case SIGSEGV:
      return "SIGSEGV (invalid memory access)";
    case SIGBUS:
      return "SIGBUS (bus error)";
    case SIGILL:
      return "SIGILL (illegal instruction)";
    case SIGFPE:
      return "SIGFPE (arithmetic fault)";
    case SIGABRT:
      return "SIGABRT (aborted)";
  }
  return "fatal signal";
}

void on_fatal_signal(int sig, siginfo_t* info, void* context) {
  RecordBuffer what;
  what.append("fatal signal ");
  what.append(signal_name(sig));
  // Only a fault the kernel raised has an address; kill(2) and raise(3) fill in the sender.
  if (info != nullptr && info->si_code > 0 && sig != SIGABRT) {
    what.append(" at address 0x");
    auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    char hex[16];
    std::size_t n = 0;
    do {
      hex[n++] = "0123456789abcdef"[address & 0xF];
      address >>= 4;
    } while (address != 0);
    while (n > 0) what.append(std::string_view(&hex[--n], 1));
  }
  write_crash_record(what.view());

  // Hand over to whoever handled the signal before us, then die of the signal with the default
  // action, so that the exit status (and a core dump) stays what it would have been.
  const struct sigaction& previous = g_previous_actions[sig];
  if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr) {
    previous.sa_sigaction(sig, info, context);
  } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN &&
             previous.sa_handler != nullptr) {
    previous.sa_handler(sig);
  }
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  ::sigemptyset(&fallback.sa_mask);
  ::sigaction(sig, &fallback, nullptr);
  sigset_t unblock;
  ::sigemptyset(&unblock);
  ::sigaddset(&unblock, sig);
  ::pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
  ::raise(sig);
  ::_exit(128 + sig);
}

[[noreturn]] void on_terminate() {
  RecordBuffer what;
  if (std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& e) {
      what.append("uncaught exception: ");
      what.append(e.what());
    } catch (...) {
      what.append("uncaught exception of a type not derived from std::exception");
    }
  } else {
    what.append("std::terminate called without an active exception");
  }
  write_crash_record(what.view());
  if (g_previous_terminate != nullptr) g_previous_terminate();
  // A terminate handler must not return; the previous one normally aborts already.
  std::abort();
}

}  // namespace

void install_crash_record(std::shared_ptr<RotatingFile> file) {
  static std::once_flag once;
  std::call_once(once, [&file] {
    if (file) {
      g_crash_file = new std::shared_ptr<RotatingFile>(std::move(file));  // lives until exit
      g_crash_target.store(g_crash_file->get(), std::memory_order_release);
    }
    ::prctl(PR_GET_NAME, g_process_name, 0, 0, 0);
    void* warm[1];
    (void)::backtrace(warm, 1);  // loads libgcc now rather than inside a crash

    stack_t alt{};
    alt.ss_sp = g_alt_stack;
    alt.ss_size = sizeof(g_alt_stack);
    ::sigaltstack(&alt, nullptr);
    for (const int sig : kFatalSignals) {
      struct sigaction action {};
      action.sa_sigaction = &on_fatal_signal;
      action.sa_flags = SA_SIGINFO | SA_ONSTACK;
      ::sigemptyset(&action.sa_mask);
      ::sigaction(sig, &action, &g_previous_actions[sig]);
    }
    g_previous_terminate = std::set_terminate(&on_terminate);
  });
}

void init(const std::filesystem::path& config_dir) {
  const auto level = level_from(std::getenv("KORVO_LOG"));

  std::shared_ptr<RotatingFile> file;
  const std::filesystem::path logs = config_dir / "logs";
  // The configuration directory first, so that a new one is owner-only too (it holds the
  // settings, the database and the control socket), not only its logs folder.
  if (korvo_client::private_files::private_dir(config_dir) &&
      korvo_client::private_files::private_dir(logs)) {
    if (auto opened = RotatingFile::open(logs / "korvo.log")) file = std::move(*opened);
  }

  static std::once_flag logger_once;
  std::call_once(logger_once, [&] {
    std::vector<spdlog::sink_ptr> sinks;
    if (file) sinks.push_back(std::make_shared<FileSink>(file));
    if (auto output = stderr_output(::isatty(STDERR_FILENO) == 1, std::getenv("NO_COLOR"))) {
      sinks.push_back(std::make_shared<spdlog::sinks::stderr_color_sink_mt>(
          *output == StderrOutput::Coloured ? spdlog::color_mode::always
                                            : spdlog::color_mode::never));
    }
    auto logger = std::make_shared<spdlog::logger>("korvo", sinks.begin(), sinks.end());
    logger->set_level(level);
    logger->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%^%l%$] %v");
    spdlog::set_default_logger(std::move(logger));
  });

  install_crash_record(std::move(file));
}

}  // namespace korvo::logging
