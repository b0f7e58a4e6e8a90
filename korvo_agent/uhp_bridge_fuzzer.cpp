// korvo_agent/uhp_bridge_fuzzer.cpp — libFuzzer target for the stream bridge of "dasko/uhp/1":
// a paired device's stream joined byte for byte to a TCP connection to the gateway. The input is
// a script of both ends: what the device writes, in which pieces, and whether it finishes or
// gives up; what the gateway writes back and whether it waits for the device's end first. Each
// end must get exactly the other's bytes, in order, and the stream must end once both have; a
// device paired at view gets the one refusal line and the gateway hears nothing of it. Every
// exchange leaves nothing behind: its bridge's threads and the gateway's are gone before the next.
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "korvo_agent/supervisor.h"
#include "korvo_agent/tcp_gateway_test_support.h"
#include "korvo_agent/uhp_bridge.h"
#include "korvo_agent/uhp_bridge_test_support.h"
#include "korvo_client/threads_test_support.h"
#include "korvo_p2p/p2p_test_support.h"

namespace {

using korvo_agent::p2p::testing_support::BridgeNet;
using korvo_agent::p2p::testing_support::TcpGateway;
using korvo_client::testing::settled_threads_named;
using korvo_p2p::in;
using korvo_p2p::kGenerous;

void require(bool holds) {
  if (!holds) __builtin_trap();
}

// The agent serves each connection on a router thread of this name, and a bridge's threads take
// the name of the thread that starts them; with both nets idle only the two routers' are left.
constexpr std::string_view kConnectionThread = "korvo-p2p-conn";
constexpr int kIdleConnectionThreads = 2;

// One exchange as the input scripts it.
struct Exchange {
  bool view = false;               // the device is paired at view
  std::vector<std::string> up;     // the device's writes, in order
  std::string down;                // what the gateway writes
  bool gateway_waits = false;      // the gateway writes only after the device's end
  bool device_resets = false;      // the device resets its send half instead of finishing
};

// Op bytes: the low two bits pick a device piece, a gateway piece, a reset or a flag; the other
// six bits, times 300, the piece's length, taken from the bytes that follow.
Exchange read_exchange(std::string_view in) {
  Exchange e;
  if (in.empty()) return e;
  e.view = (in[0] & 1) != 0;
  e.gateway_waits = (in[0] & 2) != 0;
  in.remove_prefix(1);
  while (!in.empty()) {
    const auto op = static_cast<std::uint8_t>(in[0]);
    in.remove_prefix(1);
    const std::size_t length = std::min<std::size_t>((op >> 2) * 300u + 1u, in.size());
    const std::string piece(in.substr(0, length));
    switch (op & 3) {
      case 0:
        e.up.push_back(piece);
        in.remove_prefix(length);
        break;
      case 1:
        e.down += piece;
        in.remove_prefix(length);
        break;
      case 2:
        e.device_resets = true;
        break;
      default:
        e.gateway_waits = !e.gateway_waits;
        break;
    }
  }
  return e;
}

// The gateway's side of the current exchange, and what it heard.
struct GatewaySide {
  std::mutex mu;
  std::string down;
  bool waits = false;
  std::string heard;
  int connections = 0;  // begun
  int served = 0;       // ended, with `heard` set
};

GatewaySide& gateway_side() {
  static GatewaySide side;
  return side;
}

void serve(int fd) {
  GatewaySide& side = gateway_side();
  std::string down;
  bool waits;
  {
    std::scoped_lock lock(side.mu);
    ++side.connections;
    down = side.down;
    waits = side.waits;
  }
  const auto write_down = [&] {
    for (std::size_t done = 0; done < down.size();) {
      const ssize_t n = ::send(fd, down.data() + done, down.size() - done, MSG_NOSIGNAL);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::shutdown(fd, SHUT_WR);
  };
  std::thread writer;
  if (!waits) writer = std::thread(write_down);
  std::string heard;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) heard.append(buffer, n);
  if (waits) write_down();
  if (writer.joinable()) writer.join();
  std::scoped_lock lock(side.mu);
  side.heard = std::move(heard);
  ++side.served;
}

struct Nets {
  TcpGateway gateway{serve};
  BridgeNet control{"control"};
  BridgeNet view{"view"};
  Nets() {
    control.link->mark_up(gateway.address(), {});
    view.link->mark_up(gateway.address(), {});
    require(settled_threads_named(kConnectionThread, kIdleConnectionThreads) ==
            kIdleConnectionThreads);
  }
};

Nets& nets() {
  static Nets n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Exchange e = read_exchange(std::string_view(reinterpret_cast<const char*>(data), size));
  Nets& n = nets();
  GatewaySide& side = gateway_side();
  int before;
  {
    std::scoped_lock lock(side.mu);
    side.down = e.down;
    side.waits = e.gateway_waits;
    before = side.served;
    require(side.connections == before);  // the last exchange's gateway side is over
  }
  BridgeNet& net = e.view ? n.view : n.control;
  auto stream = net.open("");
  std::string up;
  // A device at view is refused without being read: what it wrote would wait for a reader.
  for (const std::string& piece : e.view ? std::vector<std::string>{} : e.up) {
    if (!stream.send->write_all(korvo_p2p::bytes(piece), in(kGenerous))) break;
    up += piece;
  }
  if (e.device_resets) {
    stream.send->reset(0);
  } else {
    (void)stream.send->finish();
  }
  auto got = stream.recv->read_to_end(1u << 24, in(kGenerous));
  require(got.has_value());
  const std::string received(got->begin(), got->end());
  const auto settled = [] {
    return settled_threads_named(kConnectionThread, kIdleConnectionThreads,
                                 std::chrono::seconds(10)) == kIdleConnectionThreads;
  };
  if (e.view) {
    require(received == korvo_agent::p2p::error_line(
                            "forbidden", korvo_agent::p2p::kViewCannotOpenTerminals));
    require(settled());
    std::scoped_lock lock(side.mu);
    require(side.connections == before);
    return 0;
  }
  // The gateway's bytes arrive whole once the stream ends; the device's once the gateway has
  // read to its end, which the bridge gives it when the device's end came.
  require(received == e.down);
  for (int waited_ms = 0;; ++waited_ms) {
    {
      std::scoped_lock lock(side.mu);
      if (side.served == before + 1) break;
    }
    require(waited_ms < 10'000);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  require(settled());
  std::scoped_lock lock(side.mu);
  require(side.connections == before + 1);
  if (e.device_resets) {
    require(up.starts_with(side.heard));
  } else {
    require(side.heard == up);
  }
  return 0;
}
