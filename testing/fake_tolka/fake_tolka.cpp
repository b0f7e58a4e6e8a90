// testing/fake_tolka/fake_tolka.cpp — the fake agent's endpoint, its protocol handler and the
// playing of a reply's steps on one stream.
#include "testing/fake_tolka/fake_tolka.h"

#include <asio/ip/address_v4.hpp>
#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>
#include <utility>

#include "korvo_client/tolka/wire.h"
#include "korvo_p2p/endpoint.h"
#include "korvo_p2p/router.h"

namespace korvo_testing::fake_tolka {
namespace {

using Clock = std::chrono::steady_clock;
namespace wire = korvo_client::tolka::wire;

// A request as long as a chat node accepts, and as long as it lets one take to arrive.
constexpr std::size_t kMaxRequest = 1u << 20;
constexpr auto kRequestWait = std::chrono::seconds(30);
// How long one write may wait for a caller that stopped reading without saying so.
constexpr auto kWriteWait = std::chrono::seconds(30);
// How often a stall looks whether the fake is stopping.
constexpr auto kStallSlice = std::chrono::milliseconds(50);

std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

korvo_p2p::UdpEndpoint loopback_any_port() { return {asio::ip::address_v4::loopback(), 0}; }

class FakeTolka::Handler final : public korvo_p2p::ProtocolHandler {
 public:
  Handler(Script script, std::function<void(const LoggedRequest&)> on_request)
      : script_(std::move(script)), on_request_(std::move(on_request)) {}

  // Each stream the caller opens is served on a thread of its own, so that a watch or a stall
  // never holds up the calls beside it.
  std::expected<void, korvo_p2p::Error> accept(
      std::shared_ptr<korvo_p2p::Connection> connection) override {
    while (auto stream = connection->accept_bi()) {
      reap();
      auto done = std::make_shared<std::atomic<bool>>(false);
      std::thread worker([this, connection, done, s = std::move(*stream)]() mutable {
        serve(*connection, s);
        done->store(true);
      });
      std::scoped_lock lock(mu_);
      workers_.push_back({std::move(worker), std::move(done)});
    }
    return {};
  }

  void shutdown() override {
    {
      std::scoped_lock lock(mu_);
      stopping_ = true;
    }
    wake_.notify_all();
  }

  // Joins every stream's thread; after the router has shut down, so that none is added.
  void join() {
    std::list<Worker> workers;
    {
      std::scoped_lock lock(mu_);
      workers.swap(workers_);
    }
    for (auto& w : workers) w.thread.join();
  }

  std::vector<LoggedRequest> requests() const {
    std::scoped_lock lock(mu_);
    return requests_;
  }

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };

  void reap() {
    std::list<Worker> finished;
    {
      std::scoped_lock lock(mu_);
      for (auto it = workers_.begin(); it != workers_.end();) {
        auto next = std::next(it);
        if (it->done->load()) finished.splice(finished.end(), workers_, it);
        it = next;
      }
    }
    for (auto& w : finished) w.thread.join();
  }

  void serve(korvo_p2p::Connection& connection, korvo_p2p::BiStream& stream) {
    auto body = stream.recv->read_to_end(kMaxRequest, Clock::now() + kRequestWait);
    if (!body) return;  // too long, too late or broken: no answer, as a node gives none
    const std::string_view text(reinterpret_cast<const char*>(body->data()), body->size());
    LoggedRequest logged =
        logged_request(connection.remote_id().to_string(), text, std::chrono::system_clock::now());
    const std::optional<std::string> method = logged.method;
    log(std::move(logged));
    if (!method) {
      write(stream,
            wire::reply(wire::WireError(
                "bad_request", "A request is a JSON object with a method and optional params.")));
      (void)stream.send->finish();
      return;
    }
    const auto it = script_.methods.find(*method);
    if (it == script_.methods.end()) {
      write(stream, wire::reply(wire::WireError("unknown_method", "unknown method: " + *method)));
      (void)stream.send->finish();
      return;
    }
    if (play(connection, stream, it->second)) (void)stream.send->finish();
  }

  // Whether the stream is to be finished: not after a stall, a close or a failed write.
  bool play(korvo_p2p::Connection& connection, korvo_p2p::BiStream& stream, const Reply& reply) {
    for (const Step& step : reply.steps) {
      if (const auto* w = std::get_if<step::Write>(&step)) {
        if (!write(stream, w->bytes)) return false;
      } else if (const auto* p = std::get_if<step::Pause>(&step)) {
        if (!pause(p->duration)) return false;
      } else if (std::holds_alternative<step::Stall>(step)) {
        stall(stream);
        return false;
      } else if (const auto* c = std::get_if<step::Close>(&step)) {
        connection.close(c->code, c->reason);
        return false;
      }
    }
    return true;
  }

  bool write(korvo_p2p::BiStream& stream, std::string_view bytes) {
    return stream.send->write_all(bytes_of(bytes), Clock::now() + kWriteWait).has_value();
  }

  bool stopping() const {
    std::scoped_lock lock(mu_);
    return stopping_;
  }

  // False when the fake stops first.
  bool pause(std::chrono::milliseconds duration) {
    std::unique_lock lock(mu_);
    return !wake_.wait_for(lock, duration, [&] { return stopping_; });
  }

  // Until the caller stops reading, the connection ends or the fake stops.
  void stall(korvo_p2p::BiStream& stream) {
    while (!stopping()) {
      auto stopped = stream.send->stopped(Clock::now() + kStallSlice);
      if (stopped || !stopped.error().is<korvo_p2p::Error::TimedOut>()) return;
    }
  }

  void log(LoggedRequest logged) {
    std::scoped_lock lock(mu_);
    if (on_request_) on_request_(logged);
    requests_.push_back(std::move(logged));
  }

  const Script script_;
  const std::function<void(const LoggedRequest&)> on_request_;

  mutable std::mutex mu_;  // guards what follows
  std::condition_variable wake_;
  bool stopping_ = false;
  std::vector<LoggedRequest> requests_;
  std::list<Worker> workers_;
};

std::expected<std::unique_ptr<FakeTolka>, std::string> FakeTolka::start(Script script,
                                                                        Options options) {
  korvo_p2p::EndpointConfig config;
  config.serve.alpns = {std::string(kTolkaAlpn)};
  config.bind_addr = options.bind;
  config.thread_name = "fake-tolka-net";
  auto endpoint = korvo_p2p::Endpoint::bind(std::move(config));
  if (!endpoint) return std::unexpected(endpoint.error().message());
  auto handler = std::make_shared<Handler>(std::move(script), std::move(options.on_request));
  auto router = korvo_p2p::RouterBuilder(*endpoint, {"fake-tolka-acc", "fake-tolka-conn"})
                    .accept(std::string(kTolkaAlpn), handler)
                    .spawn();
  if (!router) return std::unexpected(router.error().message());
  return std::unique_ptr<FakeTolka>(
      new FakeTolka(std::move(*endpoint), std::move(handler), std::move(*router)));
}

FakeTolka::FakeTolka(std::shared_ptr<korvo_p2p::Endpoint> endpoint,
                     std::shared_ptr<Handler> handler, std::unique_ptr<korvo_p2p::Router> router)
    : endpoint_(std::move(endpoint)), handler_(std::move(handler)), router_(std::move(router)) {}

FakeTolka::~FakeTolka() {
  router_->shutdown();  // wakes the handler's waits, then closes the endpoint
  handler_->join();
}

std::string FakeTolka::id() const { return endpoint_->id().to_string(); }

korvo_p2p::EndpointAddr FakeTolka::addr() const { return endpoint_->addr(); }

std::string FakeTolka::ticket() const { return endpoint_->ticket(); }

std::vector<LoggedRequest> FakeTolka::requests() const { return handler_->requests(); }

}  // namespace korvo_testing::fake_tolka
