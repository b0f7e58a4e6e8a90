// Tests of `tolka-cli`: a scripted node served through the command line and called through it,
// over 127.0.0.1, and the script's own errors.
#include "tools/tolka_cli/tolka_cli.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <ext/stdio_filebuf.h>
#include <future>
#include <sstream>
#include <thread>

#include "korvo_client/json.h"
#include "korvo_client/tolka/node/identity.h"
#include "korvo_p2p/keys.h"
#include "korvo_p2p/ticket.h"
#include "testing/temp_dir.h"
#include "tools/tolka_cli/script_service.h"

namespace tolka_cli {
namespace {

namespace fs = std::filesystem;
using korvo_client::Json;
using korvo_testing::TempDir;
using korvo_testing::write_file;

struct Ran {
  int status;
  std::string out;
  std::string err;
};

// Runs the command line in this process with an empty input, so a command that waits for its input
// to end would return at once.
Ran cli(std::vector<std::string_view> args) {
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  const int status = run(args, in, out, err);
  return {status, out.str(), err.str()};
}

// One end of a pipe as a stream; the descriptor is closed with it.
template <class Stream>
struct PipeEnd {
  // `buf` must stay declared before `stream`: members are initialised in that order, and the
  // stream is handed the address of the buffer.
  PipeEnd(int fd, std::ios::openmode mode) : buf(fd, mode), stream(&buf) {}
  __gnu_cxx::stdio_filebuf<char> buf;
  Stream stream;
};

// Goes the whole way round: serve-script runs on a second thread, this thread calls it three times
// through the same command line, and the request log is compared at the end.
TEST(TolkaCli, CallsAScriptedNodeThatLogsEveryRequest) {
  TempDir tmp;
  const fs::path script = tmp.path() / "script.json";
  // One method answers with a result and one with an error; "nope", called below, is left out to
  // get the unknown_method refusal.
  write_file(script, R"({"health": {"result": {"name": "tolka", "api": 3}},
                         "chat.send": {"error": {"code": "unauthorized", "message": "x"}}})");
  int input[2];
  int output[2];
  ASSERT_EQ(::pipe(input), 0);
  ASSERT_EQ(::pipe(output), 0);
  auto server_in = std::make_unique<PipeEnd<std::istream>>(input[0], std::ios::in);
  // Held by pointer so that the server thread can close this end by itself, before the test
  // function returns.
  auto server_out = std::make_unique<PipeEnd<std::ostream>>(output[1], std::ios::out);
  PipeEnd<std::istream> lines(output[0], std::ios::in);
  const std::string server_home = (tmp.path() / "b").string();
  std::ostringstream server_err;
  auto served = std::async(std::launch::async, [&] {
    const int status = run({"serve-script", "--home", server_home, script.native()},
                           server_in->stream, server_out->stream, server_err);
    server_out.reset();  // the reader sees the end of the output
    return status;
  });

  std::string ticket;
  // Blocks until the server has printed its ticket, so no call is made before the node is up. If
  // serving fails, the write end is closed, the read fails and the server's error text is shown.
  ASSERT_TRUE(std::getline(lines.stream, ticket)) << server_err.str();
  ASSERT_TRUE(ticket.starts_with("endpoint")) << ticket;

  // All three calls share this home and so one identity key, which is why the log below expects
  // the same peer in each entry.
  const std::string caller_home = (tmp.path() / "a").string();
  const Ran health = cli({"call", "--home", caller_home, ticket, "health", "{}"});
  EXPECT_EQ(health.status, 0) << health.err;
  // The keys come back in the order of the script, "name" before "api", not sorted.
  EXPECT_EQ(health.out, "{\"name\":\"tolka\",\"api\":3}\n");
  const Ran refused = cli({"call", "--home", caller_home, ticket, "chat.send", R"({"text":"hi"})"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "tolka-cli: refused: unauthorized: x\n");
  const Ran unknown = cli({"call", "--home", caller_home, ticket, "nope", "null"});
  EXPECT_EQ(unknown.err, "tolka-cli: refused: unknown_method: unknown method: nope\n");

  ::close(input[1]);  // the server's input ends
  // Waits for the server thread, so its error text is complete and its end of the output is closed
  // before the log is read.
  EXPECT_EQ(served.get(), 0) << server_err.str();
  std::vector<Json> logged;
  // The ticket line was taken above, so only requests are left. The loop ends because the thread
  // dropped the write end; with that end open, getline would wait forever.
  for (std::string line; std::getline(lines.stream, line);) logged.push_back(Json::parse(line));
  const std::string caller =
      korvo_client::tolka::node::device_id(fs::path(caller_home) / "tolka").value();
  // Refused and unknown methods are logged like answered ones. The null PARAMS of "nope" arrive as
  // an empty object.
  EXPECT_EQ(logged, (std::vector<Json>{
                        {{"peer", caller}, {"method", "health"}, {"params", Json::object()}},
                        {{"peer", caller}, {"method", "chat.send"}, {"params", {{"text", "hi"}}}},
                        {{"peer", caller}, {"method", "nope"}, {"params", Json::object()}},
                    }));
}

// Spaces around a pasted device ID are dropped and its ticket is null, a ticket is printed back
// unchanged beside the ID in it, and a web address is refused with nothing on the output.
TEST(TolkaCli, TargetPrintsTheDeviceIdAndTicketOfAPastedTarget) {
  const auto key = korvo_p2p::SecretKey::generate();
  const std::string id = key.public_id().to_string();
  // The ticket carries the key's ID with no relay or direct address, which is enough for `target`,
  // as it only parses the text.
  const std::string ticket = korvo_p2p::to_ticket({key.public_id(), {}, {}});
  const struct {
    std::string text;
    int status;
    std::string out;
  } kCases[] = {
      {"  " + id + " ", 0,
       R"({"id":")" + id +
           R"(","ticket":null})"
           "\n"},
      {ticket, 0,
       R"({"id":")" + id + R"(","ticket":")" + ticket +
           R"("})"
           "\n"},
      {"https://example.com", 1, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    const Ran ran = cli({"target", c.text});
    EXPECT_EQ(ran.status, c.status);
    EXPECT_EQ(ran.out, c.out);
    // The error stream must be empty exactly when the status is 0.
    EXPECT_EQ(ran.err.empty(), c.status == 0);
  }
}

TEST(TolkaCli, BadArgumentsAndScriptsAreRefused) {
  TempDir tmp;
  // Three ways for a script to fail, each with its own message: valid JSON that is not an object,
  // text that is not JSON, and a reply that is a number instead of an object.
  write_file(tmp.path() / "list.json", "[1]");
  write_file(tmp.path() / "broken.json", "{");
  write_file(tmp.path() / "bad.json", R"({"health": 5})");
  const std::string home = tmp.path().string();
  const std::string usage =
      "usage: tolka-cli call --home H [--relay URL]... TARGET METHOD PARAMS\n"
      "       tolka-cli serve-script --home H FILE\n"
      "       tolka-cli serve --home H [--bind ADDR] [--relay URL]...\n"
      "       tolka-cli probe --home H TARGET\n"
      "       tolka-cli agent --home H TARGET OPERATION [ARGUMENT...]\n"
      "       tolka-cli watch --home H TARGET ID\n"
      "       tolka-cli target TEXT\n";
  const auto file = [&](const char* name) { return (tmp.path() / name).string(); };
  // Status 2 goes with the usage text and status 1 with a reason. The case with the ftp relay
  // expects a complaint about the target "x": the relay option is accepted there, and the target
  // is read before a node is started.
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;  // its beginning
  } kCases[] = {
      {{}, 2, usage},
      {{"call", "--home", home, "endpointx", "health"}, 2, usage},
      {{"serve", "--home", home, "x"}, 2, usage},
      {{"serve", "--home", home, "--bind", "127.0.0.1", "--relay"}, 2, usage},
      {{"call", "--home", home, "--relay"}, 2, usage},
      {{"call", "--home", home, "--relay", "ftp://r", "x", "health", "{}"},
       1,
       "tolka-cli: not a ticket: "},
      {{"serve", "--home", home, "--bind", "nowhere"}, 1, "tolka-cli: not an address: nowhere\n"},
      {{"probe", "--home", home}, 2, usage},
      {{"agent", "--home", home, "x"}, 2, usage},
      {{"agent", "--home", home, "x", "nope"}, 2, usage},
      {{"agent", "--home", home, "x", "abort"}, 2, usage},
      {{"agent", "--home", home, "x", "work", "1"}, 2, usage},
      {{"watch", "--home", home, "x"}, 2, usage},
      {{"probe", "--home", home, " "},
       1,
       "tolka-cli: Enter the device ID or ticket of the tolka.\n"},
      {{"call", "--home", home, "nope", "health", "{}"}, 1, "tolka-cli: not a ticket: "},
      {{"serve-script", "--home", home, file("missing.json")},
       1,
       "tolka-cli: " + file("missing.json") + ": cannot be read"},
      {{"serve-script", "--home", home, file("list.json")},
       1,
       "tolka-cli: " + file("list.json") + ": a script is an object of methods and replies"},
      {{"serve-script", "--home", home, file("broken.json")},
       1,
       "tolka-cli: " + file("broken.json") + ": [json.exception.parse_error"},
      {{"serve-script", "--home", home, file("bad.json")},
       1,
       "tolka-cli: " + file("bad.json") +
           R"(: the reply of health is neither {"result": …} nor {"error": …})"},
  };
  for (const auto& c : kCases) {
    // These are views into the strings of the case, which outlive the run.
    std::vector<std::string_view> args(c.args.begin(), c.args.end());
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const Ran ran = cli(args);
    EXPECT_EQ(ran.status, c.status);
    // Only the beginning is compared, so cases can leave out the tail of a message, such as the
    // detail the JSON parser adds.
    EXPECT_TRUE(ran.err.starts_with(c.err)) << ran.err;
    // No failure may write to the output, where a script would take it for a result.
    EXPECT_EQ(ran.out, "");
  }
}

}  // namespace
}  // namespace tolka_cli
