// korvo_client/tolka/peer/peer_test_support.cpp — the peer service tests' shared fixtures,
// compiled once for every test file instead of inline in each.
#include "korvo_client/tolka/peer/peer_test_support.h"

#include <utility>

#include "korvo_p2p/keys.h"

namespace korvo_client::tolka::peer::testing {

// Gives the peer service's tests a working service without a network: a fixture opens three stores
// on one database in a temporary directory and hands them to the service together with shared
// state. A test changes that state through the fixture's own pointers, calls the service, then
// checks the answer, the rows and the events. Events travel from the service through a hook into a
// mutex-guarded log, which a test empties by taking. The printers and template instantiations at
// the end serve the failure messages and comparisons of those checks.
std::string new_device_id() { return korvo_p2p::SecretKey::generate().public_id().to_string(); }

EventLog::EventLog() = default;
EventLog::~EventLog() = default;

void EventLog::push(Event e) {
  std::scoped_lock lock(mu_);
  events_.push_back(std::move(e));
}

// Swaps the list out under the lock, so an event pushed meanwhile lands in this batch or the next,
// never in both; a second take with nothing raised between returns an empty list.
std::vector<Event> EventLog::take() {
  std::scoped_lock lock(mu_);
  return std::exchange(events_, {});
}

// The hook holds its own reference to the log, so a copy that outlives the fixture still has
// somewhere to push.
EventHook hook_into(const std::shared_ptr<EventLog>& log) {
  return [log](Event e) { log->push(std::move(e)); };
}

// Members are built in the header's declaration order: the directory before the database, the
// database before the stores, and the service last because it takes them all. Destruction runs
// backwards, so the service goes before what it uses.
PeerFixture::PeerFixture()
    : db(store_test::open_db(tmp.path())),
      directory(contacts::Directory::open(db, tmp.path())),
      chats(chat::Chats::open(db, tmp.path())),
      channels(channels::Channels::open(db, tmp.path())),
      self(new_device_id()),
      daemons(std::make_shared<DaemonList>()),
      presence(std::make_shared<Presence>()),
      taking_calls(std::make_shared<std::atomic<bool>>(true)),
      events(std::make_shared<EventLog>()),
      service{ServiceParts{.id = self,
                           .nickname = "B",
                           .daemons = daemons,
                           .presence = presence,
                           .taking_calls = taking_calls,
                           .directory = directory,
                           .chats = chats,
                           .channels = channels,
                           .on_event = hook_into(events),
                           .on_answered = {}}} {}

PeerFixture::~PeerFixture() = default;

Answer PeerFixture::call(const std::string& caller, const std::string& method, const Json& params) {
  return service.handle(caller, method, params);
}

std::string PeerFixture::query(const std::string& sql) { return store_test::query(db, sql); }

Answer refused(std::string code, std::string message) {
  return std::unexpected(wire::WireError(std::move(code), std::move(message)));
}

Answer empty_answer() { return Json::object(); }

}  // namespace korvo_client::tolka::peer::testing

namespace korvo_client::tolka::peer {
// Printers sit in the namespace of the type they print, because GoogleTest finds them by
// argument-dependent lookup.
void PrintTo(const Line& e, std::ostream* os) {
  *os << "Line(" << e.thread << ", " << e.from << ", " << e.who << ", " << e.text << ", "
      << e.channel.value_or("-") << ")";
}
void PrintTo(const Knock& e, std::ostream* os) { *os << "Knock(" << e.id << ")"; }
void PrintTo(const Mention& e, std::ostream* os) {
  *os << "Mention(" << e.thread << ", " << e.agent << ", " << e.name << ")";
}
}  // namespace korvo_client::tolka::peer

namespace korvo_client::tolka::wire {
void PrintTo(const WireError& e, std::ostream* os) { *os << e.code << ": " << e.message; }
}  // namespace korvo_client::tolka::wire

// Each definition here must match an `extern template` declaration in the header; without it, test
// files using that comparison fail to link.
template ::testing::AssertionResult testing::internal::CmpHelperEQ(
    const char*, const char*, const korvo_client::tolka::peer::testing::Answer&,
    const korvo_client::tolka::peer::testing::Answer&);
template ::testing::AssertionResult testing::internal::CmpHelperEQ(
    const char*, const char*, const korvo_client::tolka::peer::testing::Answer&,
    const korvo_client::Json&);
template ::testing::AssertionResult testing::internal::CmpHelperEQ(
    const char*, const char*, const std::vector<korvo_client::tolka::peer::Event>&,
    const std::vector<korvo_client::tolka::peer::Event>&);
