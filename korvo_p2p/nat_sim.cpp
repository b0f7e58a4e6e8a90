// korvo_p2p/nat_sim.cpp — the simulated NAT: a UDP port that wraps a real one on 127.0.0.1,
// rewriting the inside's address and filtering what comes in.
#include "korvo_p2p/nat_sim.h"

#include <asio/any_io_executor.hpp>
#include <asio/post.hpp>

#include <chrono>
#include <future>
#include <mutex>
#include <set>

#include "korvo_p2p/internal/punch_message.h"
#include "korvo_p2p/relay_proto.h"

namespace korvo_p2p::testing {
namespace {

using Udp = asio::ip::udp;

}  // namespace

// Named outside the anonymous namespace: the shared state points at it.
class NatPort;

struct SimNat::State {
  std::mutex mu;  // guards everything below
  std::string private_address;
  Inbound inbound;
  bool cut = false;
  std::set<Udp::endpoint> contacted;  // outside addresses the inside has sent to
  std::uint64_t quic_in = 0;
  std::vector<std::uint8_t> last_quic;
  NatPort* port = nullptr;  // the endpoint's port while it is open
  asio::any_io_executor strand;  // the port's, while it is open
};

class NatPort final : public UdpPort {
 public:
  NatPort(std::shared_ptr<SimNat::State> state, asio::any_io_executor strand,
          std::unique_ptr<UdpPort> inner)
      : state_(std::move(state)), strand_(std::move(strand)), inner_(std::move(inner)) {
    std::scoped_lock lock(state_->mu);
    state_->port = this;
    state_->strand = strand_;
  }
  ~NatPort() override { close(); }

  Udp::endpoint local_endpoint() const override {
    std::scoped_lock lock(state_->mu);
    return {asio::ip::make_address(state_->private_address), inner_->local_endpoint().port()};
  }
  std::vector<Udp::endpoint> addresses() const override { return {local_endpoint()}; }

  void start(UdpPortEvents events) override {
    events_ = std::move(events);
    start_inner();
  }

  void send(const Udp::endpoint& to, std::span<const std::uint8_t> datagrams,
            std::size_t segment) override {
    {
      std::scoped_lock lock(state_->mu);
      // A private address is nobody's from outside; and nothing leaves this machine.
      if (state_->cut || !to.address().is_loopback()) return;
      state_->contacted.insert(to);
    }
    inner_->send(to, datagrams, segment);
  }

  void close() override {
    {
      std::scoped_lock lock(state_->mu);
      if (state_->port == this) {
        state_->port = nullptr;
        state_->strand = {};  // the executor must not outlive the endpoint's io_context
      }
    }
    if (inner_) inner_->close();
  }

  // A new network: another private address, another public socket, nobody contacted yet.
  void move(std::string private_address) {
    auto fresh = open_udp_port(strand_, {asio::ip::address_v4::loopback(), 0});
    if (!fresh) return;
    inner_->close();
    inner_ = std::move(*fresh);
    {
      std::scoped_lock lock(state_->mu);
      state_->private_address = std::move(private_address);
      state_->contacted.clear();
    }
    start_inner();
    if (events_.on_addresses_changed) events_.on_addresses_changed();
  }

 private:
  void start_inner() {
    UdpPortEvents inner;
    inner.on_datagram = [this](std::span<const std::uint8_t> d, const Udp::endpoint& from) {
      if (let_in(d, from)) events_.on_datagram(d, from);
    };
    inner.on_batch_end = [this] {
      if (events_.on_batch_end) events_.on_batch_end();
    };
    inner_->start(std::move(inner));
  }

  bool let_in(std::span<const std::uint8_t> d, const Udp::endpoint& from) {
    std::scoped_lock lock(state_->mu);
    if (state_->cut || state_->inbound == SimNat::Inbound::Nothing) return false;
    if (state_->inbound == SimNat::Inbound::FromContacted && !state_->contacted.contains(from)) {
      return false;
    }
    if (!internal::is_punch_message(d) && !relay_proto::parse_probe_reply(d)) {
      ++state_->quic_in;
      state_->last_quic.assign(d.begin(), d.end());
    }
    return true;
  }

  std::shared_ptr<SimNat::State> state_;
  asio::any_io_executor strand_;
  std::unique_ptr<UdpPort> inner_;  // the public socket
  UdpPortEvents events_;
};

SimNat::SimNat(std::string private_address, Inbound inbound)
    : state_(std::make_shared<State>()) {
  state_->private_address = std::move(private_address);
  state_->inbound = inbound;
}

SimNat::~SimNat() = default;

UdpPortFactory SimNat::factory() {
  return [state = state_](asio::any_io_executor strand, const Udp::endpoint&)
             -> std::expected<std::unique_ptr<UdpPort>, Error> {
    auto inner = open_udp_port(strand, {asio::ip::address_v4::loopback(), 0});
    if (!inner) return std::unexpected(inner.error());
    return std::make_unique<NatPort>(state, std::move(strand), std::move(*inner));
  };
}

void SimNat::set_cut(bool cut) {
  std::scoped_lock lock(state_->mu);
  state_->cut = cut;
}

void SimNat::move_to(std::string private_address) {
  asio::any_io_executor strand;
  {
    std::scoped_lock lock(state_->mu);
    if (state_->port == nullptr) return;
    strand = state_->strand;
  }
  auto moved = std::make_shared<std::promise<void>>();
  auto done = moved->get_future();
  asio::post(strand, [state = state_, moved, address = std::move(private_address)]() mutable {
    NatPort* port = nullptr;
    {
      std::scoped_lock lock(state->mu);
      port = state->port;
    }
    if (port != nullptr) port->move(std::move(address));  // the port lives on this strand
    moved->set_value();
  });
  // An endpoint that closes meanwhile never runs the move; the test then fails on its own.
  done.wait_for(std::chrono::seconds(10));
}

std::uint64_t SimNat::quic_in() const {
  std::scoped_lock lock(state_->mu);
  return state_->quic_in;
}

std::vector<std::uint8_t> SimNat::last_quic_in() const {
  std::scoped_lock lock(state_->mu);
  return state_->last_quic;
}

}  // namespace korvo_p2p::testing
