// korvo_p2p/transport_contract_steps.cpp — the transport contract tests' shared steps.
#include "korvo_p2p/transport_contract_steps.h"

#include <future>
#include <utility>

namespace korvo_p2p::testing {

std::string text(const std::vector<std::uint8_t>& b) { return {b.begin(), b.end()}; }

ServeOptions serving(std::vector<std::string> alpns, std::uint32_t max_streams,
                     AdmissionHook admission) {
  ServeOptions o;
  o.alpns = std::move(alpns);
  o.admission = std::move(admission);
  o.max_incoming_bidi_streams = max_streams;
  return o;
}

// Both pointers are null when make_pair failed. A copy of a Pair would share the endpoints and
// close them when it dies, so pass it by reference. A test may have closed an endpoint itself, so
// close must bear a second call.
Pair::~Pair() {
  if (client) client->close();
  if (server) server->close();
}

Pair make_pair(ServeOptions serve) {
  auto made = TransportContract::GetParam().make(std::move(serve));
  EXPECT_TRUE(made.has_value()) << made.error().message();
  // The ASSERT macros need a void function, so a failure is recorded above and null endpoints are
  // returned for the test to check. The address only fills the field.
  if (!made) return Pair{{nullptr, nullptr, {EndpointId::from_bytes({}), std::nullopt, {}}}};
  return Pair{std::move(*made)};
}

Connected connect_both(const Pair& pair, std::string_view alpn) {
  // The accept runs on its own thread because connect blocks this one. Both results are collected
  // before either is judged, and a failure of one side gives two null handles.
  auto accepted = accept_later(*pair.server);
  auto dialled = pair.client->connect(pair.server_addr, alpn, in(kGenerous));
  auto server = accepted.get();
  EXPECT_TRUE(dialled.has_value()) << dialled.error().message();
  EXPECT_TRUE(server.has_value()) << server.error().message();
  if (!dialled || !server) return {};
  return {*dialled, *server};
}

bool timed_out(const Error& e) { return e.is<Error::TimedOut>(); }

std::future<std::expected<std::shared_ptr<Connection>, Error>> accept_later(
    StreamEndpoint& endpoint) {
  // The async policy starts the wait now; a deferred one would begin only at get(). The endpoint
  // is held by reference and must outlive the future, whose destructor blocks until the call
  // returns.
  return std::async(std::launch::async, [&endpoint] { return endpoint.accept(in(kGenerous)); });
}

std::future<std::expected<BiStream, Error>> accept_bi_later(Connection& connection) {
  return std::async(std::launch::async,
                    [&connection] { return connection.accept_bi(in(kGenerous)); });
}

std::future<std::expected<std::size_t, Error>> read_some_later(RecvStream& stream,
                                                               std::span<std::uint8_t> out) {
  // The span is copied but not its bytes: the caller's buffer must stay alive and untouched until
  // the future is ready.
  return std::async(std::launch::async,
                    [&stream, out] { return stream.read_some(out, in(kGenerous)); });
}

std::future<void> beside(std::function<void()> work) {
  // Keep the returned future: dropping it at once would block until the work ends, so nothing
  // would run beside the test.
  return std::async(std::launch::async, std::move(work));
}

std::future<std::string> beside_reporting(std::function<std::string()> work) {
  return std::async(std::launch::async, std::move(work));
}

}  // namespace korvo_p2p::testing
