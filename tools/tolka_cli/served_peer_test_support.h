// tools/tolka_cli/served_peer_test_support.h — a `tolka-cli serve` of one home running on a
// thread of the test, with its input and output on pipes: tests send it commands and read the
// JSON lines it prints.
//   ServedPeer b(home_b);
//   const std::string ticket = b.next()["ticket"];
#pragma once

#include <ext/stdio_filebuf.h>
#include <future>
#include <istream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/json_fwd.h"

namespace tolka_cli::testing {

using korvo_client::Json;

// A `tolka-cli serve` running on a thread, with its input and output on pipes.
class ServedPeer {
 public:
  // `options` follow "--bind 127.0.0.1" on the command line (e.g. "--relay", URL).
  explicit ServedPeer(std::string home, std::vector<std::string> options = {});
  ~ServedPeer();

  // The next line the server printed; a discarded value at its end.
  Json next();
  void send(std::string_view command);
  // Ends the server's input; its exit status.
  int finish();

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
