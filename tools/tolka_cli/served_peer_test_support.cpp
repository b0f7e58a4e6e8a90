/*
 * Runs the serve command inside the test process on a thread of its own, with one pipe carrying
 * commands to it and another carrying its lines back. The constructor starts the thread once both
 * pipes stand, and finish closes the command pipe and waits for the exit status. A read blocked in
 * next ends when the thread drops its end of the output pipe.
 */
#include "tools/tolka_cli/served_peer_test_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <utility>
#include <vector>

#include "korvo_client/json.h"
#include "tools/tolka_cli/tolka_cli.h"

namespace tolka_cli::testing {

ServedPeer::ServedPeer(std::string home, std::vector<std::string> options) {
  int input[2];
  int output[2];
  EXPECT_EQ(::pipe(input), 0);
  EXPECT_EQ(::pipe(output), 0);
  to_server_ = input[1];
  server_in_ = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(input[0], std::ios::in);
  server_out_ = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(output[1], std::ios::out);
  from_server_ = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(output[0], std::ios::in);
  lines_ = std::make_unique<std::istream>(from_server_.get());
  served_ = std::async(std::launch::async, [this, home, options = std::move(options)] {
    std::istream in(server_in_.get());
    std::ostream out(server_out_.get());
    std::vector<std::string_view> args{"serve", "--home", home, "--bind", "127.0.0.1"};
    args.insert(args.end(), options.begin(), options.end());
    const int status = run(args, in, out, err_);
    out.flush();
    server_out_.reset();  // the reader sees the end of the output
    return status;
  });
}

ServedPeer::~ServedPeer() {
  if (to_server_ >= 0) (void)finish();
}

Json ServedPeer::next() {
  std::string line;
  if (!std::getline(*lines_, line)) return Json(Json::value_t::discarded);
  return Json::parse(line);
}

void ServedPeer::send(std::string_view command) {
  const std::string line = std::string(command) + "\n";
  EXPECT_EQ(::write(to_server_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
}

// Works once: the descriptor becomes -1, so the destructor does not finish again, and get() waits
// for the thread and leaves the future empty.
int ServedPeer::finish() {
  ::close(std::exchange(to_server_, -1));
  return served_.get();
}

}  // namespace tolka_cli::testing
