// p2p-peer — a paired device for tests: dials an endpoint ticket on one protocol with its own key
// and talks on bidirectional streams.
//   p2p-peer --key PATH --ticket TICKET --alpn ALPN [--line TEXT]... [--pipe] [--hold]
// Every --line gets a stream of its own: all are opened and written first (so they run at once),
// then each is finished and read to its end, and what it brought is written to standard output
// in order. --pipe copies standard input into one stream and the stream to standard output.
// --hold then waits until the other side closes the connection. "connected" is written to
// standard error once the handshake is done; when the connection ends before the exchange does,
// its close reason follows ("p2p-peer: closed by peer: 403 device not enrolled") and the exit
// status is 3. Only loopback addresses of the ticket are dialled.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "korvo_p2p/endpoint.h"
#include "korvo_p2p/key_file.h"
#include "korvo_p2p/ticket.h"

namespace {

constexpr std::chrono::seconds kWait{20};
constexpr std::size_t kMaxReply = 64 << 20;

struct Options {
  std::filesystem::path key;
  std::string ticket;
  std::string alpn;
  std::vector<std::string> lines;
  bool pipe = false;
  bool hold = false;
};

int fail(std::string_view text, int status = 2) {
  std::cerr << "p2p-peer: " << text << "\n";
  return status;
}

std::expected<korvo_p2p::SecretKey, std::string> load_key(const std::filesystem::path& path) {
  korvo_p2p::SecretKey::Seed seed{};
  std::size_t length = 0;
  auto read = korvo_p2p::key_file::read_key(path, seed, length);
  if (!read) return std::unexpected(read.error().message());
  if (*read == korvo_p2p::key_file::ReadKey::Ok) {
    if (length != seed.size()) return std::unexpected("the key file is not 32 bytes");
    return korvo_p2p::SecretKey::from_seed(seed);
  }
  auto key = korvo_p2p::SecretKey::generate();
  auto created = korvo_p2p::key_file::create_exclusively(path, key.seed());
  if (!created) return std::unexpected(created.error().message());
  if (!*created) return load_key(path);
  return key;
}

korvo_p2p::Deadline deadline() { return std::chrono::steady_clock::now() + kWait; }

// The connection's end, for a failure that the peer's close explains.
int closed(korvo_p2p::Connection& connection, const korvo_p2p::Error& error) {
  if (auto reason = connection.close_reason()) return fail(reason->message(), 3);
  return fail(error.message(), 3);
}

std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

int exchange_lines(korvo_p2p::Connection& connection, const std::vector<std::string>& lines) {
  std::vector<korvo_p2p::BiStream> streams;
  for (const auto& line : lines) {
    auto stream = connection.open_bi(deadline());
    if (!stream) return closed(connection, stream.error());
    if (auto written = stream->send->write_all(bytes_of(line + "\n"), deadline()); !written) {
      return closed(connection, written.error());
    }
    streams.push_back(std::move(*stream));
  }
  for (auto& stream : streams) {
    // A server that has read its line may already have stopped this direction.
    (void)stream.send->finish();
    auto reply = stream.recv->read_to_end(kMaxReply, deadline());
    if (!reply) return closed(connection, reply.error());
    std::cout.write(reinterpret_cast<const char*>(reply->data()),
                    static_cast<std::streamsize>(reply->size()));
    std::cout.flush();
  }
  return 0;
}

int pipe_stream(korvo_p2p::Connection& connection) {
  auto stream = connection.open_bi(deadline());
  if (!stream) return closed(connection, stream.error());
  std::thread up([send = std::move(stream->send)] {
    std::vector<std::uint8_t> buffer(64 * 1024);
    for (;;) {
      const ssize_t n = ::read(STDIN_FILENO, buffer.data(), buffer.size());
      if (n <= 0) break;
      if (!send->write_all({buffer.data(), static_cast<std::size_t>(n)})) return;
    }
    (void)send->finish();
  });
  std::vector<std::uint8_t> buffer(64 * 1024);
  int status = 0;
  for (;;) {
    auto n = stream->recv->read_some(buffer);
    if (!n) {
      status = closed(connection, n.error());
      break;
    }
    if (*n == 0) break;
    std::fwrite(buffer.data(), 1, *n, stdout);
    std::fflush(stdout);
  }
  up.join();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "--pipe") {
      options.pipe = true;
    } else if (arg == "--hold") {
      options.hold = true;
    } else if (arg == "--key" || arg == "--ticket" || arg == "--alpn" || arg == "--line") {
      const char* v = value();
      if (!v) return fail(std::string(arg) + " needs a value");
      if (arg == "--key") options.key = v;
      if (arg == "--ticket") options.ticket = v;
      if (arg == "--alpn") options.alpn = v;
      if (arg == "--line") options.lines.emplace_back(v);
    } else {
      return fail("unknown argument " + std::string(arg));
    }
  }
  if (options.key.empty() || options.ticket.empty() || options.alpn.empty()) {
    return fail("usage: p2p-peer --key PATH --ticket TICKET --alpn ALPN [--line TEXT]... [--pipe] "
                "[--hold]");
  }
  auto key = load_key(options.key);
  if (!key) return fail(key.error());
  auto addr = korvo_p2p::parse_ticket(options.ticket);
  if (!addr) return fail(addr.error().message());
  std::erase_if(addr->direct, [](const auto& e) { return !e.address().is_loopback(); });

  korvo_p2p::EndpointConfig config;
  config.key = std::move(*key);
  config.bind_addr = asio::ip::udp::endpoint(asio::ip::address_v4::loopback(), 0);
  config.thread_name = "p2p-peer";
  auto endpoint = korvo_p2p::Endpoint::bind(std::move(config));
  if (!endpoint) return fail(endpoint.error().message());
  auto connection = (*endpoint)->connect(*addr, options.alpn, deadline());
  if (!connection) return fail(connection.error().message());
  std::cerr << "connected" << std::endl;

  int status = options.pipe ? pipe_stream(**connection) : exchange_lines(**connection, options.lines);
  if (status == 0 && options.hold) {
    const auto reason = (*connection)->closed();
    return fail(reason.message(), 3);
  }
  (*connection)->close(0, "done");
  return status;
}
