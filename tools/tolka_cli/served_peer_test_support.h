// tools/tolka_cli/served_peer_test_support.h — a `tolka-cli serve` of one home running on a
// thread of the test, with its input and output on pipes: tests send it commands and read the
// JSON lines it prints.
//   ServedPeer b(home_b);
//   const std::string ticket = b.next()["ticket"];
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <ext/stdio_filebuf.h>
#include <future>
#include <istream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "korvo_client/json.h"
#include "tools/tolka_cli/tolka_cli.h"

namespace tolka_cli::testing {

using korvo_client::Json;

// A `tolka-cli serve` running on a thread, with its input and output on pipes.
class ServedPeer {
 public:
  explicit ServedPeer(std::string home) {
    int input[2];
    int output[2];
    EXPECT_EQ(::pipe(input), 0);
    EXPECT_EQ(::pipe(output), 0);
    to_server_ = input[1];
    server_in_ = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(input[0], std::ios::in);
    server_out_ = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(output[1], std::ios::out);
    from_server_ = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(output[0], std::ios::in);
    lines_ = std::make_unique<std::istream>(from_server_.get());
    served_ = std::async(std::launch::async, [this, home] {
      std::istream in(server_in_.get());
      std::ostream out(server_out_.get());
      const int status = run({"serve", "--home", home, "--bind", "127.0.0.1"}, in, out, err_);
      out.flush();
      server_out_.reset();  // the reader sees the end of the output
      return status;
    });
  }
  ~ServedPeer() {
    if (to_server_ >= 0) (void)finish();
  }

  // The next line the server printed; a discarded value at its end.
  Json next() {
    std::string line;
    if (!std::getline(*lines_, line)) return Json(Json::value_t::discarded);
    return Json::parse(line);
  }

  void send(std::string_view command) {
    const std::string line = std::string(command) + "\n";
    EXPECT_EQ(::write(to_server_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  }

  // Ends the server's input; its exit status.
  int finish() {
    ::close(std::exchange(to_server_, -1));
    return served_.get();
  }

  std::string err() const { return err_.str(); }

 private:
  int to_server_ = -1;
  std::unique_ptr<__gnu_cxx::stdio_filebuf<char>> server_in_;
  std::unique_ptr<__gnu_cxx::stdio_filebuf<char>> server_out_;
  std::unique_ptr<__gnu_cxx::stdio_filebuf<char>> from_server_;
  std::unique_ptr<std::istream> lines_;
  std::ostringstream err_;
  std::future<int> served_;
};

}  // namespace tolka_cli::testing
