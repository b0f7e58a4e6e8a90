#include "korvo_client/transport.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "korvo_client/threads_test_support.h"

namespace korvo_client::transport {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using korvo_client::testing::threads_named;

std::span<const std::uint8_t> bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A fresh directory under /tmp, removed with everything in it (permissions restored first).
class SocketTempDir {
 public:
  SocketTempDir() {
    std::string name = "/tmp/korvo-transport-test-XXXXXX";
    path_ = ::mkdtemp(name.data());
  }
  ~SocketTempDir() {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(path_, ec); it != fs::end(it);
         it.increment(ec)) {
      if (it->is_directory(ec) && !it->is_symlink(ec))
        fs::permissions(it->path(), fs::perms::owner_all, ec);
    }
    fs::permissions(path_, fs::perms::owner_all, ec);
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// A listening Unix socket at `path`.
UniqueFd listen_at(const fs::path& path) {
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  EXPECT_EQ(::bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  EXPECT_EQ(::listen(fd.get(), 4), 0);
  return fd;
}

Command sh(std::string script) { return Command("/bin/sh").arg("-c").arg(std::move(script)); }

std::string read_to_end(const Stream& stream) {
  std::string out;
  std::uint8_t buffer[4096];
  for (;;) {
    auto n = stream.read(buffer);
    if (!n || *n == 0) return out;
    out.append(reinterpret_cast<const char*>(buffer), *n);
  }
}

std::string read_line(const Stream& stream) {
  std::string out;
  std::uint8_t c = 0;
  while (true) {
    auto n = stream.read({&c, 1});
    if (!n || *n == 0 || c == '\n') return out;
    out += static_cast<char>(c);
  }
}

bool process_gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

TEST(StreamConnect, AbsentStaleOrNonSocketPathsAreNotFound) {
  SocketTempDir dir;
  const fs::path missing = dir.path() / "missing.sock";
  const fs::path regular = dir.path() / "regular.sock";
  std::ofstream(regular) << "not a socket";
  const fs::path directory = dir.path() / "directory.sock";
  fs::create_directory(directory);
  const fs::path stale = dir.path() / "stale.sock";
  listen_at(stale);  // closed again at once: the file stays, nobody listens
  const fs::path link = dir.path() / "link.sock";
  const fs::path live = dir.path() / "live.sock";
  UniqueFd listener = listen_at(live);
  fs::create_symlink(live, link);  // a symbolic link is not followed

  for (const fs::path& path : {missing, regular, directory, stale, link}) {
    SCOPED_TRACE(path.string());
    auto stream = Stream::connect(path);
    ASSERT_FALSE(stream);
    const auto* not_found = stream.error().get_if<error::NotFound>();
    ASSERT_NE(not_found, nullptr) << stream.error().message();
    EXPECT_EQ(not_found->path, path);
    EXPECT_EQ(stream.error().message(), "no Dasko server at " + path.string());
  }
}

TEST(StreamConnect, UninspectablePathsAreIo) {
  const struct {
    std::string name;
    fs::path path;
    std::string message;
  } kCases[] = {
      {"interior NUL", fs::path(std::string("/tmp/a\0b.sock", 13)),
       "transport error: file name contained an unexpected NUL byte"},
      {"through a regular file", "/etc/hostname/dasko.sock",
       "transport error: Not a directory (os error 20)"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto stream = Stream::connect(c.path);
    ASSERT_FALSE(stream);
    EXPECT_TRUE(stream.error().is<error::Io>());
    EXPECT_EQ(stream.error().message(), c.message);
  }
}

TEST(StreamConnect, SocketInUnsearchableDirectoryIsIo) {
  if (::geteuid() == 0) GTEST_SKIP() << "root is not stopped by directory permissions";
  SocketTempDir dir;
  const fs::path locked = dir.path() / "locked";
  fs::create_directory(locked);
  UniqueFd listener = listen_at(locked / "dasko.sock");
  fs::permissions(locked, fs::perms::none);
  auto stream = Stream::connect(locked / "dasko.sock");
  ASSERT_FALSE(stream);
  EXPECT_EQ(stream.error().message(), "transport error: Permission denied (os error 13)");
}

TEST(StreamConnect, CarriesBytesBothWays) {
  SocketTempDir dir;
  UniqueFd listener = listen_at(dir.path() / "dasko.sock");
  auto stream = Stream::connect(dir.path() / "dasko.sock");
  ASSERT_TRUE(stream) << stream.error().message();
  UniqueFd server(::accept(listener.get(), nullptr, nullptr));

  ASSERT_TRUE(stream->write_all(bytes("ping")));
  EXPECT_TRUE(stream->flush());
  char got[8] = {};
  EXPECT_EQ(::recv(server.get(), got, sizeof got, 0), 4);
  EXPECT_STREQ(got, "ping");
  ASSERT_EQ(::send(server.get(), "pong", 4, 0), 4);
  server = UniqueFd();
  EXPECT_EQ(read_to_end(*stream), "pong");

  EXPECT_EQ(stream->stderr_tail(), std::nullopt);
  stream->kill_child();  // nothing to kill on a socket
}

TEST(StreamConnect, WritesAfterThePeerClosedFailWithBrokenPipe) {
  SocketTempDir dir;
  UniqueFd listener = listen_at(dir.path() / "dasko.sock");
  auto stream = Stream::connect(dir.path() / "dasko.sock");
  ASSERT_TRUE(stream);
  UniqueFd accepted(::accept(listener.get(), nullptr, nullptr));
  accepted = UniqueFd();  // the server hangs up

  EXPECT_TRUE(stream->write_all({}));  // no system call, so no failure
  EXPECT_TRUE(stream->flush());
  auto written = stream->write_all(bytes("frame"));
  ASSERT_FALSE(written);  // and the process is still here: no SIGPIPE
  EXPECT_EQ(written.error().os_error(), EPIPE);
}

// The shared short-socket directory lies in /tmp, where anyone may have created it first.
class SharedSocketDir : public ::testing::Test {
 protected:
  SharedSocketDir() : shared_(dir_.path() / "dasko-shared") {
    fs::create_directory(shared_);
    fs::permissions(shared_, fs::perms::owner_all);
    socket_ = shared_ / "0123456789abcdef-client.sock";
    listener_ = listen_at(socket_);
  }
  std::expected<UniqueFd, Error> connect() { return internal::connect_unix(socket_, shared_); }

  SocketTempDir dir_;
  fs::path shared_;
  fs::path socket_;
  UniqueFd listener_;
};

TEST_F(SharedSocketDir, PrivateDirectoryOfThisUserConnects) {
  auto fd = connect();
  EXPECT_TRUE(fd) << fd.error().message();
  // The same directory given with a trailing separator is still the shared one.
  EXPECT_TRUE(internal::connect_unix(socket_, shared_.string() + "/"));
}

TEST_F(SharedSocketDir, DirectoryWritableByOthersIsNotFound) {
  for (fs::perms extra : {fs::perms::group_write, fs::perms::others_write}) {
    fs::permissions(shared_, fs::perms::owner_all | extra);
    auto fd = connect();
    ASSERT_FALSE(fd);
    EXPECT_EQ(fd.error().message(), "no Dasko server at " + socket_.string());
  }
  // The same socket outside the shared directory gets no such check.
  EXPECT_TRUE(internal::connect_unix(socket_, dir_.path() / "elsewhere"));
}

TEST_F(SharedSocketDir, SymbolicLinkInPlaceOfTheDirectoryIsNotFound) {
  const fs::path link = dir_.path() / "dasko-link";
  fs::create_directory_symlink(shared_, link);
  auto fd = internal::connect_unix(link / socket_.filename(), link);
  ASSERT_FALSE(fd);
  EXPECT_TRUE(fd.error().is<error::NotFound>());
}

TEST_F(SharedSocketDir, ServerOfAnotherUserIsNotFound) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to listen as another user";
  const fs::path foreign = shared_ / "foreign.sock";
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Only async-signal-safe calls in the forked child. The socket is bound as root (the
    // directory is root's alone) and listens as "nobody", whose credentials the peer check sees.
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, foreign.c_str(), foreign.native().size());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(1);
    if (::setgid(65534) != 0 || ::setuid(65534) != 0 || ::listen(fd, 1) != 0) ::_exit(1);
    (void)!::write(ready[1], "r", 1);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  auto fd = internal::connect_unix(foreign, shared_);
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  ASSERT_FALSE(fd);
  EXPECT_TRUE(fd.error().is<error::NotFound>());
}

// Both ends of a loopback TCP connection: the client's and the server's.
void connect_over_loopback(UniqueFd& client, UniqueFd& server) {
  UniqueFd listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ASSERT_EQ(::bind(listener.get(), reinterpret_cast<sockaddr*>(&address), size), 0);
  ASSERT_EQ(::listen(listener.get(), 1), 0);
  ASSERT_EQ(::getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &size), 0);
  client = UniqueFd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  ASSERT_EQ(::connect(client.get(), reinterpret_cast<sockaddr*>(&address), size), 0);
  server = UniqueFd(::accept(listener.get(), nullptr, nullptr));
}

TEST(StreamTcp, WrapsAConnectedSocket) {
  UniqueFd client, server;
  ASSERT_NO_FATAL_FAILURE(connect_over_loopback(client, server));

  auto stream = Stream::from_tcp(std::move(client));
  ASSERT_TRUE(stream) << stream.error().message();
  ASSERT_TRUE(stream->write_all(bytes("{}\n")));
  char got[4] = {};
  EXPECT_EQ(::recv(server.get(), got, 3, MSG_WAITALL), 3);
  EXPECT_STREQ(got, "{}\n");

  EXPECT_FALSE(Stream::from_tcp(UniqueFd()));
}

TEST(StreamTcp, AWaitForBytesNeverEndsBeforeItsTimeout) {
  UniqueFd client, server;
  ASSERT_NO_FATAL_FAILURE(connect_over_loopback(client, server));
  auto stream = Stream::from_tcp(std::move(client));
  ASSERT_TRUE(stream);
  // Milliseconds cut short made each wait end up to one early.
  for (int i = 0; i < 10; ++i) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(stream->wait_readable(std::chrono::milliseconds(3)), false);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3));
  }
}

TEST(StreamSpawn, CarriesBytesThroughTheChild) {
  auto stream = Stream::spawn(Command("cat"));  // found on PATH
  ASSERT_TRUE(stream) << stream.error().message();
  ASSERT_TRUE(stream->write_all(bytes("hello\n")));
  EXPECT_TRUE(stream->flush());
  EXPECT_EQ(read_line(*stream), "hello");
}

TEST(StreamSpawn, ProgramThatCannotStartIsIo) {
  auto absolute = Stream::spawn(Command("/nonexistent/dasko"));
  ASSERT_FALSE(absolute);
  EXPECT_EQ(absolute.error().message(), "transport error: No such file or directory (os error 2)");
  // Searched on PATH: the error is the last one met there (a directory of PATH that this user
  // may not search gives "Permission denied").
  auto searched = Stream::spawn(Command("korvo-no-such-program"));
  ASSERT_FALSE(searched);
  EXPECT_TRUE(searched.error().is<error::Io>());
}

// What a child of this process may inherit besides its three pipes: the descriptors without
// close-on-exec that this test program itself inherited from whoever started it.
TEST(StreamSpawn, ChildGetsTheCommandEnvironmentAndOnlyItsThreePipes) {
  ::setenv("KORVO_TEST_REMOVED", "present", 1);
  // Another stream is open meanwhile: its pipes must not reach the second child; nor must a
  // descriptor this process holds without close-on-exec, as one inherited from its parent.
  auto other = Stream::spawn(Command("cat"));
  ASSERT_TRUE(other);
  const UniqueFd inheritable(::open("/dev/null", O_RDONLY));
  ASSERT_GE(inheritable.get(), 3);
  auto stream = Stream::spawn(
      // ls opens the directory it lists as its lowest free descriptor: 3 when only the three
      // pipes were inherited.
      sh("printf '%s|%s\\n' \"$KORVO_TEST_VALUE\" \"${KORVO_TEST_REMOVED-unset}\"; "
         "exec ls /proc/self/fd")
          .env("KORVO_TEST_VALUE", "42")
          .env_remove("KORVO_TEST_REMOVED"));
  ::unsetenv("KORVO_TEST_REMOVED");
  ASSERT_TRUE(stream);
  // 3 is ls's own handle on the listed directory: the lowest free number.
  EXPECT_EQ(read_to_end(*stream), "42|unset\n0\n1\n2\n3\n");
}

TEST(StreamSpawn, ChildDoesNotInheritTheIgnoredSigpipe) {
  auto stream = Stream::spawn(sh("exec cat /proc/self/status"));
  ASSERT_TRUE(stream);
  std::istringstream status(read_to_end(*stream));
  std::string line;
  std::uint64_t ignored = ~0ull;
  while (std::getline(status, line)) {
    if (line.starts_with("SigIgn:")) ignored = std::stoull(line.substr(7), nullptr, 16);
  }
  EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u);
}

TEST(StreamSpawn, DroppedRunningChildIsKilledAndReaped) {
  pid_t pid = 0;
  {
    auto stream = Stream::spawn(sh("echo $$; exec sleep 30"));
    ASSERT_TRUE(stream);
    pid = std::stoi(read_line(*stream));
    ASSERT_FALSE(process_gone(pid));
  }
  // Reaped, not a zombie: the pid no longer exists at all.
  EXPECT_TRUE(process_gone(pid));
  EXPECT_FALSE(fs::exists("/proc/" + std::to_string(pid)));
}

TEST(StreamSpawn, MoveAssignmentEndsTheChildItReplaces) {
  auto first = Stream::spawn(sh("echo $$; exec sleep 30"));
  ASSERT_TRUE(first);
  const pid_t pid = std::stoi(read_line(*first));
  auto second = Stream::spawn(Command("cat"));
  ASSERT_TRUE(second);
  *first = std::move(*second);
  EXPECT_TRUE(process_gone(pid));
  ASSERT_TRUE(first->write_all(bytes("still here\n")));
  EXPECT_EQ(read_line(*first), "still here");
}

TEST(StreamSpawn, KillChildTwiceIsHarmlessAndEndsTheStream) {
  auto stream = Stream::spawn(sh("echo $$; exec sleep 30"));
  ASSERT_TRUE(stream);
  const pid_t pid = std::stoi(read_line(*stream));
  stream->kill_child();
  EXPECT_TRUE(process_gone(pid));
  stream->kill_child();
  EXPECT_EQ(read_to_end(*stream), "");
  auto written = stream->write_all(bytes("late"));
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().os_error(), EPIPE);
}

TEST(StreamSpawn, WriteToExitedChildFailsWithBrokenPipe) {
  auto stream = Stream::spawn(Command("true"));
  ASSERT_TRUE(stream);
  EXPECT_EQ(read_to_end(*stream), "");
  // Reaped, so all its descriptors are released (end of stdout alone does not promise that the
  // kernel has released its stdin yet).
  stream->kill_child();
  EXPECT_TRUE(stream->write_all({}));
  auto written = stream->write_all(bytes("anyone there?"));
  ASSERT_FALSE(written);  // and this process is still alive
  EXPECT_EQ(written.error().os_error(), EPIPE);
  EXPECT_EQ(written.error().message(), "Broken pipe (os error 32)");
}

TEST(StreamSpawn, KillFromAThirdThreadEndsABlockedReadWhileWritesGoOn) {
  // sleep keeps its stdout open and writes nothing; what is written to it waits in the pipe.
  auto stream = Stream::spawn(sh("exec sleep 30"));
  ASSERT_TRUE(stream);
  std::atomic<bool> reader_done = false;
  std::expected<std::size_t, IoError> read_result = 0;
  std::thread reader([&] {
    std::uint8_t buffer[64];
    read_result = stream->read(buffer);
    reader_done = true;
  });
  std::this_thread::sleep_for(20ms);  // let the reader block inside read()
  // A write does not wait for the blocked reader.
  std::thread writer([&] { EXPECT_TRUE(stream->write_all(bytes("while reading\n"))); });
  writer.join();
  EXPECT_FALSE(reader_done);
  std::thread killer([&] { stream->kill_child(); });
  killer.join();
  reader.join();
  ASSERT_TRUE(read_result);
  EXPECT_EQ(*read_result, 0u);
}

// Waits for the stderr collector to catch up with a child that has finished writing.
std::optional<std::string> settled_stderr(const Stream& stream, bool expect_text) {
  const auto deadline = std::chrono::steady_clock::now() + (expect_text ? 5s : 100ms);
  auto tail = stream.stderr_tail();
  while (!(expect_text && tail) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(5ms);
    tail = stream.stderr_tail();
  }
  return tail;
}

TEST(StreamStderr, TailIsTheTrimmedTextOrNothing) {
  const struct {
    std::string written;
    std::optional<std::string> tail;
  } kCases[] = {
      {"", std::nullopt},
      {"  \n\n \t \n", std::nullopt},
      {"  denied  \n", "denied"},
      {"\n ssh: connect to host box port 22: Connection refused\r\n",
       "ssh: connect to host box port 22: Connection refused"},
      {"\xC2\xA0 two words\xE3\x80\x80\n", "two words"},  // no-break and ideographic spaces
      {"bad \xFF byte\n", "bad \xEF\xBF\xBD byte"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.written);
    auto stream = Stream::spawn(sh("printf '%s' \"$1\" >&2").arg("sh").arg(c.written));
    ASSERT_TRUE(stream);
    EXPECT_EQ(read_to_end(*stream), "");
    EXPECT_EQ(settled_stderr(*stream, c.tail.has_value()), c.tail);
  }
}

TEST(StreamStderr, KeepsTheBeginningAndDrainsTheRestWhileTheChildRuns) {
  // 16 KiB of 'a', then far more 'b' than a pipe holds (64 KiB): the child gets to "done" only
  // when its stderr is drained.
  auto stream = Stream::spawn(
      sh("head -c 16384 /dev/zero | tr '\\0' a >&2; head -c 200000 /dev/zero | tr '\\0' b >&2; "
         "echo done; exec sleep 30"));
  ASSERT_TRUE(stream);
  EXPECT_EQ(read_line(*stream), "done");
  auto tail = stream->stderr_tail();
  ASSERT_TRUE(tail);
  EXPECT_GE(tail->size(), kStderrLimit);
  EXPECT_LE(tail->size(), kStderrLimit + kStderrChunk);
  EXPECT_EQ(tail->substr(0, kStderrLimit), std::string(kStderrLimit, 'a'));
  EXPECT_EQ(tail->find_first_not_of('b', kStderrLimit), std::string::npos);
  EXPECT_EQ(threads_named("korvo-ssh-stder"), 1);  // the kernel keeps 15 bytes
}

}  // namespace
}  // namespace korvo_client::transport
