// Tests of the ctl client's exchange with a server of the test's own: the faults of the server
// side, and what the client prints for each reply.
#include "korvo/ctl/client.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "korvo/ctl/internal/line_socket.h"
#include "korvo/ctl/reply.h"
#include "korvo_client/json.h"
#include "testing/temp_dir.h"

namespace korvo::ctl {
namespace {

using namespace std::chrono_literals;
using korvo_client::UniqueFd;

// A server of our own that reads the request and then writes `answer` (or nothing).
class RawServer {
 public:
  // Binding and listening are done before the thread starts, so a client can connect as soon as
  // the constructor returns. The thread copies the answer because the parameter is gone once the
  // constructor ends.
  explicit RawServer(std::filesystem::path path, std::optional<std::string> answer)
      : path_(std::move(path)) {
    fd_ = UniqueFd(::socket(AF_UNIX, SOCK_STREAM, 0));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, path_.c_str());
    EXPECT_EQ(::bind(fd_.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    EXPECT_EQ(::listen(fd_.get(), 4), 0);
    thread_ = std::thread([this, answer] {
      // Serves a single connection. A test must make exactly that one, or the destructor waits in
      // join for an accept that never returns.
      UniqueFd conn(::accept(fd_.get(), nullptr, nullptr));
      (void)internal::read_line(conn.get(), 1 << 16, 8192);
      // With no answer the connection stays open and silent, so the client runs into its receive
      // time-out; closing it here would give an end of stream instead.
      if (answer) (void)internal::write_all(conn.get(), *answer);
      // Hold the connection until the test is done with it.
      char byte;
      (void)::recv(conn.get(), &byte, 1, 0);
    });
  }
  // The final recv returns once the client closes its end, which lets the thread finish. Joining
  // here also keeps fd_ alive for as long as the thread uses it.
  ~RawServer() { thread_.join(); }

 private:
  std::filesystem::path path_;
  UniqueFd fd_;
  std::thread thread_;
};

// The three answers fail at different steps: none times out in the read, the overlong line is cut
// and then fails to parse, and 0xff, a byte UTF-8 never contains, is refused by the reader before
// any parsing.
TEST(CtlExchange, FaultsOfTheServerSide) {
  korvo_testing::TempDir dir;
  const struct {
    std::optional<std::string> answer;
    std::string_view error;
  } kCases[] = {
      {std::nullopt, "read the reply: Resource temporarily unavailable (os error 11)"},
      {std::string(kReplyLimit + 10, 'x'), "the reply was not understood: "},
      {"\xff\n", "read the reply: stream did not contain valid UTF-8"},
  };
  int n = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.error);
    // Each case gets its own name, s0.sock to s2.sock, because bind fails on a path that already
    // exists and RawServer does not remove its file.
    const auto path = dir.path() / fmt::format("s{}.sock", n++);
    std::optional<std::expected<Reply, cli::Failure>> got;
    {
      RawServer server(path, c.answer);
      const auto start = std::chrono::steady_clock::now();
      // Goes straight to send_request, as the probe in socket_path would use up the server's one
      // accept.
      got = send_request(path, cmd::Ping{}, 200ms);
      if (!c.answer) {
        // Only a lower bound is checked: it shows that the client really waited, and a slow
        // machine cannot break it.
        EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
      }
    }
    ASSERT_FALSE(got->has_value());
    EXPECT_TRUE(got->error().display().starts_with(c.error)) << got->error().display();
  }
}

// Strings print raw, without JSON quotes or escapes, while the number and the object go through
// dump. An empty array stays on one line as [] even in indented output.
TEST(CtlOutput, PrintsWhatTheReplyCarries) {
  const struct {
    Reply reply;
    std::string_view shown;
  } kCases[] = {
      {{.ok = true}, "ok\n"},
      {{.ok = true, .data = nlohmann::ordered_json()}, "ok\n"},
      {{.ok = true, .data = "hello \"you\""}, "hello \"you\"\n"},
      {{.ok = true, .data = 7}, "7\n"},
      {{.ok = true, .data = korvo_client::parse_json_or_discarded(R"({"b":{"c":[]}})")},
       "{\n  \"b\": {\n    \"c\": []\n  }\n}\n"},
      {{.ok = false, .error = "no korvo window is open"}, "error: no korvo window is open"},
      {{.ok = false}, "error: the window refused"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.shown);
    auto text = output_of(c.reply);
    // Puts both outcomes into one text, so a refusal can share the table's column with printed
    // output.
    EXPECT_EQ(text ? *text : "error: " + text.error().display(), c.shown);
  }
}

}  // namespace
}  // namespace korvo::ctl
