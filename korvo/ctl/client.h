// korvo/ctl/client.h — `korvo ctl`: turns its words into one request, sends it to the running
// window's control socket as one line, reads the one reply line and prints the answer.
//   auto ran = korvo::ctl::run(words, stdout);  // "korvo ctl ping" prints "ok"
//   if (!ran) fprintf(stderr, "korvo: %s\n", ran.error().display().c_str());
#pragma once

#include <chrono>
#include <cstdio>
#include <expected>
#include <filesystem>
#include <span>
#include <string>

#include "korvo/cli.h"
#include "korvo/ctl/reply.h"
#include "korvo/ctl/request.h"

namespace korvo::ctl {

// The window answers within 30 s itself; these time-outs only catch a server that stopped
// answering altogether.
inline constexpr std::chrono::milliseconds kExchangeTimeout = std::chrono::seconds(35);
// The largest reply line read; a longer one is cut here and is then not understood.
inline constexpr std::size_t kReplyLimit = 2097152;

// The whole command: parse (nothing is connected when that fails), choose the socket, exchange,
// print the answer to `out`. A failure carries its chain of causes; the entry prints it.
std::expected<void, cli::Failure> run(std::span<const std::string> words, std::FILE* out);

// The socket to use: `env_socket` (KORVO_CTL_SOCKET) when set and not empty; else
// `config_dir`/korvo.sock if something listens there, else `config_dir`/korvo-remote.sock (the
// end of a control tunnel) if something listens there, else `config_dir`/korvo.sock.
std::filesystem::path socket_path(const char* env_socket, const std::filesystem::path& config_dir);

// Sends `request` to the socket at `path` and reads the reply, each step waiting at most
// `timeout`. A failure whose own message says "not running" comes wrapped in the hint about
// control tunnels.
std::expected<Reply, cli::Failure> send_request(
    const std::filesystem::path& path, const Request& request,
    std::chrono::milliseconds timeout = kExchangeTimeout);

// What a reply prints on success ("ok", a string as it is, other data as indented JSON; each
// with a line feed), or the window's refusal.
std::expected<std::string, cli::Failure> output_of(const Reply& reply);

}  // namespace korvo::ctl
