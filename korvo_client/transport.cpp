#include "korvo_client/transport.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <linux/close_range.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "korvo_client/discovery.h"
#include "korvo_client/internal/spawn_tied.h"
#include "korvo_client/internal/utf8.h"
#include "korvo_client/overloaded.h"
#include "korvo_client/thread_name.h"

namespace korvo_client::transport {
namespace {

namespace fs = std::filesystem;

// One read or write call asks for at most this many bytes: a larger buffer is capped, not split,
// and the caller sees a short count.
constexpr std::size_t kMaxIo = INT_MAX;
// The stderr collector takes this much from the pipe per call and hands it on in chunks.
constexpr std::size_t kStderrReadBlock = 8 * 1024;

struct StderrBuffer {
  std::mutex mu;
  std::condition_variable ended_cv;
  std::string text;    // guarded by mu; valid UTF-8
  bool ended = false;  // guarded by mu: the collector reached the end of the pipe
};

// Once a child has exited, a write to its stdin raises SIGPIPE, which by default ends this whole
// process. Sockets avoid it per call with MSG_NOSIGNAL; pipes have no such flag, so the signal is
// ignored once, when the first child is started, and the write fails with EPIPE instead. A handler
// the host program installed itself already keeps the process alive and is left alone.
void ignore_sigpipe_once() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction current {};
    if (::sigaction(SIGPIPE, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);
  });
}

// Both ends close on exec, so no other child started by this process inherits them; the spawned
// child gets its own end through dup2, which clears the flag on the copy.
std::expected<std::pair<UniqueFd, UniqueFd>, IoError> make_pipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::unexpected(IoError::last_os_error());
  return std::pair{UniqueFd(fds[0]), UniqueFd(fds[1])};
}

bool has_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// NUL-terminated views of `words` for exec, ending with a null pointer. Lives as long as `words`.
std::vector<char*> c_strings(std::vector<std::string>& words) {
  std::vector<char*> out;
  out.reserve(words.size() + 1);
  for (auto& word : words) out.push_back(word.data());
  out.push_back(nullptr);
  return out;
}

// A path's directory without a trailing separator, for comparing two directories by name.
fs::path normal_dir(const fs::path& dir) {
  fs::path normal = dir.lexically_normal();
  if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
  return normal;
}

// The shared short-socket directory lies in a world-writable place: anyone could have made it
// first, or could plant a socket in it if it let them write.
bool is_private_dir(const fs::path& dir) {
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool peer_is_this_user(int fd) {
  struct ucred cred {};
  socklen_t size = sizeof cred;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0) return false;
  return cred.uid == ::geteuid();
}

// Signals of the host program's own handlers are not failures of the stream; the call is
// repeated so that callers never see EINTR.
template <class Call>
std::expected<std::size_t, IoError> retry_interrupted(Call call) {
  for (;;) {
    const ssize_t n = call();
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) return std::unexpected(IoError::last_os_error());
  }
}

// The "korvo-ssh-stderr" thread: keeps the beginning of the child's stderr and drains the rest,
// so that a chatty child never blocks on a full pipe.
void collect_stderr(UniqueFd pipe, std::shared_ptr<StderrBuffer> buffer) {
  thread_name::set_current("korvo-ssh-stderr");
  std::vector<char> block(kStderrReadBlock);
  for (;;) {
    const ssize_t n = ::read(pipe.get(), block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      {
        std::scoped_lock lock(buffer->mu);
        buffer->ended = true;
      }
      buffer->ended_cv.notify_all();
      return;
    }
    const auto got = static_cast<std::size_t>(n);
    for (std::size_t at = 0; at < got; at += kStderrChunk) {
      // Each chunk is converted on its own: a character split between two chunks comes out as
      // replacement characters, which is fine for a text people read.
      std::string chunk = korvo_client::internal::from_utf8_lossy(
          std::string_view(block.data() + at, std::min(kStderrChunk, got - at)));
      std::scoped_lock lock(buffer->mu);
      if (buffer->text.size() < kStderrLimit) buffer->text += chunk;
    }
  }
}

void start_stderr_reader(UniqueFd pipe, std::shared_ptr<StderrBuffer> buffer) {
  try {
    std::thread(collect_stderr, std::move(pipe), std::move(buffer)).detach();
  } catch (const std::system_error&) {
    // The stream works without the reader; its stderr text stays empty. The pipe's read end was
    // handed to the thread that never started and is closed with it.
  }
}

}  // namespace

// The child's members are in this order so that it is killed and reaped (destructor body) before
// its pipes close (members, last first).
struct Stream::Child {
  Child(pid_t child, UniqueFd stdin_end, UniqueFd stdout_end)
      : pid(child), stdin_fd(std::move(stdin_end)), stdout_fd(std::move(stdout_end)) {
    assert(pid > 0);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { kill(); }

  void kill() {
    std::scoped_lock lock(process_mu);
    // A pid of 0 or -1 would make kill() signal a whole process group or every process.
    if (reaped || pid <= 0) return;
    // Until it is reaped the pid stays ours (a zombie at worst), so the signal reaches no
    // stranger. A child that has already exited just ignores it.
    ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Also after a failed wait (ECHILD: someone else reaped it) the pid may now belong to another
    // process, so it is never signalled again.
    reaped = true;
  }

  std::mutex process_mu;
  const pid_t pid;
  bool reaped = false;  // guarded by process_mu
  std::shared_ptr<StderrBuffer> stderr_text = std::make_shared<StderrBuffer>();
  std::mutex stdin_mu;  // one writer at a time, for one call
  UniqueFd stdin_fd;
  std::mutex stdout_mu;  // one reader at a time, for one call
  UniqueFd stdout_fd;
};

Stream::Stream(Kind kind) : kind_(std::move(kind)) {}
Stream::Stream(Stream&&) noexcept = default;
Stream& Stream::operator=(Stream&&) noexcept = default;
Stream::~Stream() = default;

std::expected<Stream, Error> Stream::connect(const fs::path& path) {
  auto fd = internal::connect_unix(path, discovery::short_socket_dir());
  if (!fd) return std::unexpected(fd.error());
  return Stream(UnixSocket{std::move(*fd)});
}

std::expected<Stream, Error> Stream::from_tcp(UniqueFd socket) {
  const int on = 1;
  if (::setsockopt(socket.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0) {
    return std::unexpected(Error(IoError::last_os_error()));
  }
  return Stream(TcpSocket{std::move(socket)});
}

std::expected<Stream, Error> Stream::spawn(const Command& command) {
  ignore_sigpipe_once();
  auto in = make_pipe();
  if (!in) return std::unexpected(Error(in.error()));
  auto out = make_pipe();
  if (!out) return std::unexpected(Error(out.error()));
  auto err = make_pipe();
  if (!err) return std::unexpected(Error(err.error()));

  auto pid = internal::spawn_process(internal::exec_image(command),
                                     {in->first.get(), out->second.get(), err->second.get()});
  if (!pid) return std::unexpected(Error(pid.error()));
  auto child = std::make_unique<Child>(*pid, std::move(in->second), std::move(out->first));
  // The child's ends close when this returns: from then on the child holds the only write end of
  // its stdout, so its death shows as end of stream.
  start_stderr_reader(std::move(err->first), child->stderr_text);
  return Stream(std::move(child));
}

std::expected<std::size_t, IoError> Stream::read(std::span<std::uint8_t> buffer) const {
  const std::size_t size = std::min(buffer.size(), kMaxIo);
  auto receive = [&](int fd) {
    return retry_interrupted([&] { return ::recv(fd, buffer.data(), size, 0); });
  };
  return std::visit(Overloaded{
                        [&](const UnixSocket& s) { return receive(s.fd.get()); },
                        [&](const TcpSocket& s) { return receive(s.fd.get()); },
                        [&](const std::unique_ptr<Child>& c) {
                          assert(c && "read on a moved-from stream");
                          std::scoped_lock lock(c->stdout_mu);
                          return retry_interrupted(
                              [&] { return ::read(c->stdout_fd.get(), buffer.data(), size); });
                        },
                    },
                    kind_);
}

std::expected<std::size_t, IoError> Stream::write(std::span<const std::uint8_t> bytes) const {
  const std::size_t size = std::min(bytes.size(), kMaxIo);
  auto send = [&](int fd) {
    return retry_interrupted([&] { return ::send(fd, bytes.data(), size, MSG_NOSIGNAL); });
  };
  return std::visit(Overloaded{
                        [&](const UnixSocket& s) { return send(s.fd.get()); },
                        [&](const TcpSocket& s) { return send(s.fd.get()); },
                        [&](const std::unique_ptr<Child>& c) {
                          assert(c && "write on a moved-from stream");
                          std::scoped_lock lock(c->stdin_mu);
                          return retry_interrupted(
                              [&] { return ::write(c->stdin_fd.get(), bytes.data(), size); });
                        },
                    },
                    kind_);
}

std::expected<void, IoError> Stream::write_all(std::span<const std::uint8_t> bytes) const {
  while (!bytes.empty()) {
    auto written = write(bytes);
    if (!written) return std::unexpected(written.error());
    if (*written == 0) {
      return std::unexpected(
          IoError::custom(IoError::Kind::WriteZero, "failed to write whole buffer"));
    }
    bytes = bytes.subspan(*written);
  }
  return {};
}

std::expected<void, IoError> Stream::flush() const {
  // Writes go straight to the socket or the pipe; there is no buffer of ours to empty.
  return {};
}

std::optional<std::string> Stream::stderr_tail() const {
  const auto* child = std::get_if<std::unique_ptr<Child>>(&kind_);
  if (child == nullptr || !*child) return std::nullopt;
  StderrBuffer& buffer = *(*child)->stderr_text;
  std::scoped_lock lock(buffer.mu);
  const std::string_view trimmed = korvo_client::internal::trim_white_space(buffer.text);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

std::optional<std::string> Stream::final_stderr(std::chrono::milliseconds wait) const {
  const auto* child = std::get_if<std::unique_ptr<Child>>(&kind_);
  if (child == nullptr || !*child) return std::nullopt;
  (*child)->kill();
  {
    StderrBuffer& buffer = *(*child)->stderr_text;
    std::unique_lock lock(buffer.mu);
    buffer.ended_cv.wait_for(lock, wait, [&] { return buffer.ended; });
  }
  return stderr_tail();
}

void Stream::kill_child() const {
  const auto* child = std::get_if<std::unique_ptr<Child>>(&kind_);
  if (child != nullptr && *child) (*child)->kill();
}

std::expected<bool, IoError> Stream::wait_readable(std::chrono::milliseconds timeout) const {
  const int fd = std::visit(Overloaded{
                                [](const UnixSocket& s) { return s.fd.get(); },
                                [](const TcpSocket& s) { return s.fd.get(); },
                                [](const std::unique_ptr<Child>& c) { return c->stdout_fd.get(); },
                            },
                            kind_);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Rounded up: poll sleeps whole milliseconds, and a wait must not end before its time.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd entry{.fd = fd, .events = POLLIN, .revents = 0};
    const int n =
        ::poll(&entry, 1, static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, INT_MAX)));
    if (n > 0) return true;
    if (n == 0) return false;
    if (errno != EINTR) return std::unexpected(IoError::last_os_error());
  }
}

void Stream::shutdown() const {
  std::visit(Overloaded{
                 [](const UnixSocket& s) { ::shutdown(s.fd.get(), SHUT_RDWR); },
                 [](const TcpSocket& s) { ::shutdown(s.fd.get(), SHUT_RDWR); },
                 [](const std::unique_ptr<Child>& c) {
                   if (c) c->kill();
                 },
             },
             kind_);
}

namespace internal {

std::expected<UniqueFd, Error> connect_unix(const fs::path& path, const fs::path& shared_dir) {
  const std::string& native = path.native();
  if (has_nul(native)) {
    return std::unexpected(
        Error(IoError::custom(IoError::Kind::Other, "file name contained an unexpected NUL byte")));
  }
  // The final component is not followed: a symbolic link is not a socket.
  struct stat st {};
  if (::lstat(native.c_str(), &st) != 0) {
    if (errno == ENOENT) return std::unexpected(Error(error::NotFound{path}));
    return std::unexpected(Error(IoError::last_os_error()));
  }
  if (!S_ISSOCK(st.st_mode)) return std::unexpected(Error(error::NotFound{path}));

  const bool shared = normal_dir(path.parent_path()) == normal_dir(shared_dir);
  if (shared && !is_private_dir(shared_dir)) return std::unexpected(Error(error::NotFound{path}));

  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (native.size() >= sizeof address.sun_path) {
    return std::unexpected(
        Error(IoError::custom(IoError::Kind::Other, "path must be shorter than SUN_LEN")));
  }
  std::memcpy(address.sun_path, native.data(), native.size());
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0) return std::unexpected(Error(IoError::last_os_error()));
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + native.size() + 1);
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0) {
    const int e = errno;
    // Gone since the lstat, or a file left behind by a daemon that has exited.
    if (e == ENOENT || e == ECONNREFUSED) return std::unexpected(Error(error::NotFound{path}));
    return std::unexpected(Error(IoError::from_errno(e)));
  }
  // A socket in the shared directory could have been made by anyone before the directory was
  // ours; only a server of this user counts as our daemon.
  if (shared && !peer_is_this_user(fd.get())) return std::unexpected(Error(error::NotFound{path}));
  return fd;
}

ExecImage exec_image(const Command& command) {
  return ExecImage{command.program().string(), command.argv(), command.environment()};
}

namespace {

// What every way of starting a child checks first: no NUL byte in the image, which exec would
// cut the words at.
std::expected<void, IoError> check_image(const ExecImage& image) {
  const bool nul = has_nul(image.program) || std::ranges::any_of(image.argv, has_nul) ||
                   std::ranges::any_of(image.environment, has_nul);
  if (nul)
    return std::unexpected(
        IoError::custom(IoError::Kind::Other, "nul byte found in provided data"));
  return {};
}

// Copies of the descriptors in `stdio` below 3, put in their place: such a descriptor would be
// overwritten by an earlier dup2 before it is copied itself. It happens only when this process
// runs with its own stdin, stdout or stderr closed, or hands a child its own stderr.
std::expected<std::vector<UniqueFd>, IoError> lift_low_descriptors(std::array<int, 3>& stdio) {
  std::vector<UniqueFd> lifted;
  for (int& fd : stdio) {
    if (fd >= 0 && fd < 3) {
      lifted.emplace_back(::fcntl(fd, F_DUPFD_CLOEXEC, 3));
      if (lifted.back().get() < 0) return std::unexpected(IoError::last_os_error());
      fd = lifted.back().get();
    }
  }
  return lifted;
}

std::expected<pid_t, IoError> spawn(ExecImage image, std::array<int, 3> stdio, bool own_group) {
  const std::string& program = image.program;
  std::vector<std::string>& argv = image.argv;
  std::vector<std::string>& env = image.environment;
  if (auto checked = check_image(image); !checked) return std::unexpected(checked.error());
  auto lifted = lift_low_descriptors(stdio);
  if (!lifted) return std::unexpected(lifted.error());

  posix_spawn_file_actions_t actions;
  if (int rc = ::posix_spawn_file_actions_init(&actions); rc != 0) {
    return std::unexpected(IoError::from_errno(rc));
  }
  struct ActionsOwner {
    posix_spawn_file_actions_t* a;
    ~ActionsOwner() { ::posix_spawn_file_actions_destroy(a); }
  } actions_owner{&actions};
  for (int target = 0; target < 3; ++target) {
    if (int rc = ::posix_spawn_file_actions_adddup2(&actions, stdio[target], target); rc != 0) {
      return std::unexpected(IoError::from_errno(rc));
    }
  }
  // A descriptor this process inherited without close-on-exec would otherwise reach every child.
  if (int rc = ::posix_spawn_file_actions_addclosefrom_np(&actions, 3); rc != 0) {
    return std::unexpected(IoError::from_errno(rc));
  }

  posix_spawnattr_t attributes;
  if (int rc = ::posix_spawnattr_init(&attributes); rc != 0) {
    return std::unexpected(IoError::from_errno(rc));
  }
  struct AttributesOwner {
    posix_spawnattr_t* a;
    ~AttributesOwner() { ::posix_spawnattr_destroy(a); }
  } attributes_owner{&attributes};
  // The child starts as from a shell: this process ignores SIGPIPE (an ignored signal survives
  // exec), but a child such as `head` in a pipeline relies on dying of it.
  sigset_t defaults, none;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigemptyset(&none);
  ::posix_spawnattr_setsigdefault(&attributes, &defaults);
  ::posix_spawnattr_setsigmask(&attributes, &none);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (own_group) {
    ::posix_spawnattr_setpgroup(&attributes, 0);  // 0: the child's own pid
    flags |= POSIX_SPAWN_SETPGROUP;
  }
  ::posix_spawnattr_setflags(&attributes, flags);

  std::vector<char*> argv_c = c_strings(argv);
  std::vector<char*> env_c = c_strings(env);
  pid_t pid = -1;
  // posix_spawnp searches PATH when the program has no '/', and reports a failed exec here.
  if (int rc =
          ::posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv_c.data(), env_c.data());
      rc != 0) {
    return std::unexpected(IoError::from_errno(rc));
  }
  return pid;
}

// The file exec runs for `program`: itself when it names a path, else the first executable of
// that name on this process's PATH (as posix_spawnp looks), else `program` unchanged, for exec
// to fail on.
std::string program_on_path(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "/usr/local/bin:/bin:/usr/bin";
  for (;;) {
    const std::size_t colon = dirs.find(':');
    const std::string_view dir = dirs.substr(0, colon);
    const std::string candidate =
        (dir.empty() ? std::string(".") : std::string(dir)) + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string_view::npos) return program;
    dirs.remove_prefix(colon + 1);
  }
}

}  // namespace

std::expected<pid_t, IoError> spawn_tied_to_caller(ExecImage image, std::array<int, 3> stdio) {
  if (auto checked = check_image(image); !checked) return std::unexpected(checked.error());
  auto lifted = lift_low_descriptors(stdio);
  if (!lifted) return std::unexpected(lifted.error());
  const std::string program = program_on_path(image.program);
  std::vector<char*> argv_c = c_strings(image.argv);
  std::vector<char*> env_c = c_strings(image.environment);
  // The child reports a failed exec through this pipe; a successful one closes it.
  auto report = make_pipe();
  if (!report) return std::unexpected(report.error());
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) return std::unexpected(IoError::last_os_error());
  if (pid == 0) {
    // The child of a process with threads: only async-signal-safe calls until exec.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The death signal is asked for only now: a parent that ended before that left it unsent.
    if (::getppid() != parent) ::_exit(127);
    for (int target = 0; target < 3; ++target) {
      if (::dup2(stdio[target], target) < 0) ::_exit(127);
    }
    // As posix_spawn's closefrom: nothing this process inherited beyond the three reaches the
    // child. Marked rather than closed, so that the report pipe still tells of a failed exec.
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    // The child starts as from a shell (see spawn above).
    ::signal(SIGPIPE, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(program.c_str(), argv_c.data(), env_c.data());
    const int failure = errno;
    (void)!::write(report->second.get(), &failure, sizeof failure);
    ::_exit(127);
  }
  report->second = UniqueFd();
  int failure = 0;
  ssize_t n;
  do {
    n = ::read(report->first.get(), &failure, sizeof failure);
  } while (n < 0 && errno == EINTR);
  if (n == static_cast<ssize_t>(sizeof failure)) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return std::unexpected(IoError::from_errno(failure));
  }
  return pid;
}

std::expected<pid_t, IoError> spawn_process(ExecImage image, std::array<int, 3> stdio) {
  return spawn(std::move(image), stdio, false);
}

std::expected<pid_t, IoError> spawn_group_leader(ExecImage image, std::array<int, 3> stdio) {
  return spawn(std::move(image), stdio, true);
}

}  // namespace internal

}  // namespace korvo_client::transport
