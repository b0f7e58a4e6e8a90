// korvo-relay — the relay server we ship. It prints the address it bound on one line (so that a
// port of 0 is usable) and serves until SIGINT or SIGTERM.
//   korvo-relay --listen 127.0.0.1:3340 [--secret-file PATH]
// The secret comes from the file or from KORVO_RELAY_SECRET, never from the command line, where
// every user of the machine could read it.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "korvo_p2p/relay_server.h"

namespace {

constexpr std::string_view kUsage =
    "usage: korvo-relay [--listen ADDRESS:PORT] [--secret-file PATH]\n"
    "  the relay secret may also be given in the environment variable KORVO_RELAY_SECRET\n";

std::string trim(std::string s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

std::optional<asio::ip::tcp::endpoint> parse_listen(std::string_view text) {
  const auto colon = text.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  auto host = text.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  std::error_code ec;
  const auto addr = asio::ip::make_address(std::string(host), ec);
  if (ec) return std::nullopt;
  const std::string port_text(text.substr(colon + 1));
  char* end = nullptr;
  const long port = std::strtol(port_text.c_str(), &end, 10);
  if (port_text.empty() || *end != '\0' || port < 0 || port > 65535) return std::nullopt;
  return asio::ip::tcp::endpoint(addr, static_cast<std::uint16_t>(port));
}

int fail(std::string_view text) {
  std::cerr << "korvo-relay: " << text << "\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  korvo_p2p::RelayServerConfig config;
  config.listen = asio::ip::tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), 3340);
  std::optional<std::string> secret_file;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if ((arg == "--listen" || arg == "--secret-file") && i + 1 < argc) {
      const std::string_view value = argv[++i];
      if (arg == "--secret-file") {
        secret_file = std::string(value);
        continue;
      }
      const auto ep = parse_listen(value);
      if (!ep) return fail("--listen takes ADDRESS:PORT");
      config.listen = *ep;
      continue;
    }
    if (arg == "--secret") {
      return fail(
          "give the secret with --secret-file or KORVO_RELAY_SECRET, not on the command line");
    }
    std::cerr << kUsage;
    return 2;
  }

  if (secret_file) {
    std::ifstream in(*secret_file, std::ios::binary);
    if (!in) return fail("cannot read the secret file " + *secret_file);
    std::ostringstream text;
    text << in.rdbuf();
    config.secret = trim(text.str());
  } else if (const char* env = std::getenv("KORVO_RELAY_SECRET")) {
    config.secret = trim(env);
  }
  if (config.secret && config.secret->empty()) config.secret.reset();

  // Block the signals before the relay's thread starts so that only sigwait sees them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  ::signal(SIGPIPE, SIG_IGN);

  auto relay = korvo_p2p::RelayServer::start(std::move(config));
  if (!relay) return fail(relay.error().message());
  const auto ep = (*relay)->local_endpoint();
  if (ep.address().is_v6()) {
    std::cout << "[" << ep.address().to_string() << "]:" << ep.port() << std::endl;
  } else {
    std::cout << ep.address().to_string() << ":" << ep.port() << std::endl;
  }
  int sig = 0;
  sigwait(&signals, &sig);
  return 0;
}
