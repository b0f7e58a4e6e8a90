#include "korvo_agent/proxy.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <thread>

#include "korvo_agent/internal/net.h"

namespace korvo_agent::proxy {
namespace {

using korvo_client::UniqueFd;

std::uint16_t port_of(int fd) {
  sockaddr_in bound{};
  socklen_t length = sizeof bound;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
  return ntohs(bound.sin_port);
}

UniqueFd connect_port(std::uint16_t port) {
  auto addresses = internal::resolve(fmt::format("127.0.0.1:{}", port));
  auto fd = internal::connect_to((*addresses)[0], std::chrono::seconds(2));
  return fd ? std::move(*fd) : UniqueFd();
}

std::string read_all(int fd) {
  std::string out;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) out.append(buffer, n);
  return out;
}

// A gateway stand-in that reads everything up to end of input, then answers and closes.
class ReadAllGateway {
 public:
  explicit ReadAllGateway(int clients) {
    listener_ = *bind_listener("127.0.0.1:0");
    thread_ = std::thread([this, clients] {
      std::vector<std::thread> served;
      for (int i = 0; i < clients; ++i) {
        UniqueFd c(::accept(listener_.get(), nullptr, nullptr));
        served.emplace_back([c = std::move(c)] {
          const std::string got = read_all(c.get());
          (void)internal::write_all(c.get(), "reply to " + got);
        });
      }
      for (auto& t : served) t.join();
    });
  }
  ~ReadAllGateway() { thread_.join(); }
  std::string address() const { return fmt::format("127.0.0.1:{}", port_of(listener_.get())); }

 private:
  UniqueFd listener_;
  std::thread thread_;
};

TEST(Forward, HalfCloseReachesTheGatewayAndTheWholeReplyComesBack) {
  ReadAllGateway gateway(2);
  UniqueFd listener = *bind_listener("127.0.0.1:0");
  const std::uint16_t port = port_of(listener.get());
  std::thread([l = std::move(listener), address = gateway.address()]() mutable {
    serve(std::move(l), address);
  }).detach();

  // Two clients at once get two independent gateway connections.
  UniqueFd a = connect_port(port);
  UniqueFd b = connect_port(port);
  ASSERT_TRUE(internal::write_all(a.get(), "first"));
  ASSERT_TRUE(internal::write_all(b.get(), "second"));
  ::shutdown(a.get(), SHUT_WR);
  ::shutdown(b.get(), SHUT_WR);
  EXPECT_EQ(read_all(a.get()), "reply to first");
  EXPECT_EQ(read_all(b.get()), "reply to second");
}

TEST(Forward, UnreachableGatewayClosesEachClientAndLogsEachAttempt) {
  // A port that was just free: nothing listens there.
  std::uint16_t closed_port = 0;
  {
    UniqueFd probe = *bind_listener("127.0.0.1:0");
    closed_port = port_of(probe.get());
  }
  UniqueFd listener = *bind_listener("127.0.0.1:0");
  const std::uint16_t port = port_of(listener.get());
  testing::internal::CaptureStderr();
  std::thread([l = std::move(listener), closed_port]() mutable {
    serve(std::move(l), fmt::format("127.0.0.1:{}", closed_port));
  }).detach();
  for (int i = 0; i < 2; ++i) {
    UniqueFd c = connect_port(port);
    EXPECT_EQ(read_all(c.get()), "");
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(log,
            "korvo-agent: connection failed: Connection refused (os error 111)\n"
            "korvo-agent: connection failed: Connection refused (os error 111)\n");
}

TEST(Copy, MovesEverythingUntilEndOfInput) {
  int in[2], out[2];
  ASSERT_EQ(::pipe(in), 0);
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, out), 0);
  UniqueFd in_read(in[0]), out_read(out[1]), out_write(out[0]);
  std::string big(100000, 'x');
  std::thread writer([fd = in[1], &big] {
    (void)internal::write_all(fd, big);
    ::close(fd);
  });
  std::string got;
  std::thread reader([&] { got = read_all(out_read.get()); });
  auto moved = copy(in_read.get(), out_write.get());
  writer.join();
  ::shutdown(out_write.get(), SHUT_WR);
  reader.join();
  ASSERT_TRUE(moved);
  EXPECT_EQ(*moved, big.size());
  EXPECT_EQ(got, big);
}

}  // namespace
}  // namespace korvo_agent::proxy
