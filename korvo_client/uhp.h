// korvo_client/uhp.h — the daemon's request API for what the control methods do not cover: the
// inventory of live terminals, a stream of one terminal's screen as text, and the stream of the
// daemon's events. Same endpoints and request line as ControlClient (plus an optional `auth`
// member); a subscribing request keeps its connection open and the daemon keeps writing JSON
// lines, which Observer and EventStream read one at a time. Calls block: worker threads only.
//   uhp::UhpClient client{std::nullopt, control::Endpoint(control::UnixEndpoint{api_socket})};
//   auto events = client.subscribe_after(last_sequence);
//   if (!events) return std::unexpected(events.error());
//   for (auto event = events->next_event(); event && *event; event = events->next_event()) ...
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/control.h"
#include "korvo_client/error.h"
#include "korvo_client/json.h"
#include "korvo_client/reply_budget.h"
#include "korvo_client/transport.h"

namespace korvo_client::uhp {

// What a reader asks of the stream at a time, and keeps across lines: a stream of many short
// lines costs few system calls.
inline constexpr std::size_t kReadBuffer = 8192;

// One live terminal of the inventory.
struct TerminalInfo {
  std::string terminal_id;
  std::string pane_id;
  std::string terminal_title;
  std::string cwd;
  std::string workspace;  // the workspace's name

  friend bool operator==(const TerminalInfo&, const TerminalInfo&) = default;
};

struct Inventory {
  std::string server_generation;
  std::vector<TerminalInfo> terminals;  // in the daemon's order

  friend bool operator==(const Inventory&, const Inventory&) = default;
};

// One text picture of an observed terminal.
struct TerminalFrame {
  std::string text;
  std::uint64_t content_revision = 0;
  std::uint16_t lines = 0;
  bool truncated = false;

  friend bool operator==(const TerminalFrame&, const TerminalFrame&) = default;
};

// One daemon event, whatever its name.
struct UhpEvent {
  std::string event;
  Json data;  // null when the line had none
  std::uint64_t sequence = 0;

  friend bool operator==(const UhpEvent&, const UhpEvent&) = default;
};

// Reads lines from a stream through a kReadBuffer-byte buffer, each line charged to a hold of a
// reply budget as it grows. Move-only; the stream closes (and an ssh child is killed and reaped)
// when the last owner lets go of it.
class LineReader {
 public:
  // `limit`: the most bytes a line may hold before its line feed.
  LineReader(std::shared_ptr<const transport::Stream> stream,
             std::size_t limit = control::kMaxReplyLine);

  // The next line with its line feed (without one when the stream ends first); empty at the end
  // of the stream. `hold` covers the line on return. Io for a read failure or a line that is not
  // UTF-8; Control "reply too large", logged once, when the line grows past the limit or past
  // what the hold may take (the bytes read so far are dropped, so a hostile peer costs at most
  // the limit); Control "timed out" when no line is complete by `deadline`.
  std::expected<std::string, Error> read_line(
      reply_budget::Hold& hold,
      std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt);

 private:
  std::shared_ptr<const transport::Stream> stream_;
  std::size_t limit_;
  std::vector<std::uint8_t> buffer_;
  std::size_t begin_ = 0;  // unread bytes are buffer_[begin_, end_)
  std::size_t end_ = 0;
};

// The text of one terminal, frame by frame, from a "terminal.backend.observe" subscription.
// Move-only; one thread at a time. Dropping it ends the subscription.
class Observer {
 public:
  // Blocks until the next "terminal.frame" arrives. Nothing when the daemon closed the stream;
  // Control "terminal stream fell behind and must resync" when the daemon says so; Control with
  // the daemon's message (or "uhp error") for a line with `error`; Control with the JSON reader's
  // text for a line that is not JSON; Io for a read failure or bad UTF-8. Other events and lines
  // without an `event` text are skipped. A line past control::kMaxReplyLine, or one the shared
  // reply budget cannot take, fails with Control "terminal.backend.observe: reply too large".
  // After nothing or an error the stream is closed and every later call gives nothing: subscribe
  // again to continue.
  std::expected<std::optional<TerminalFrame>, Error> next_frame();

 private:
  friend struct UhpClient;
  explicit Observer(LineReader reader) : reader_(std::move(reader)) {}

  std::optional<LineReader> reader_;  // nullopt once finished
};

// The daemon's events from an "events.subscribe" subscription, every event name included.
// Move-only; one thread at a time. Dropping it ends the subscription.
class EventStream {
 public:
  // Blocks until the next line with an `event` text. Nothing, errors and finishing as for
  // Observer::next_frame (without the resync case).
  std::expected<std::optional<UhpEvent>, Error> next_event();

 private:
  friend struct UhpClient;
  explicit EventStream(LineReader reader) : reader_(std::move(reader)) {}

  std::optional<LineReader> reader_;  // nullopt once finished
};

// What a gateway says of itself in "uhp.capabilities".
struct Capabilities {
  std::string version;                       // "" when the gateway names none
  std::vector<std::string> methods;          // the methods it has
  std::vector<std::string> allowed_methods;  // what the current access allows
  std::optional<std::string> mode;           // the access mode, when it names one

  friend bool operator==(const Capabilities&, const Capabilities&) = default;
};

// A "uhp.capabilities" result read leniently (pure): the version is "<name> <major>.<minor>" of
// an object `protocol` with two non-negative integers (the name "dasko-uhp" unless it gives a
// text one), else the first text of `protocol_version`, `uhp_version`, `version`; the methods
// are the texts of `methods`; mode and allowed methods come from an object `access`. A result
// that is not an object reads as nothing known.
Capabilities read_capabilities(const Json& result);

// A client of the request API. Holds no connection: every request and every stream opens the
// endpoint afresh. Built from its fields; the desktop's own clients have no auth token and start
// at id 0. Every call advances the id, so a client is used by one thread at a time.
struct UhpClient {
  std::optional<std::string> auth;  // sent as `auth` with every request; never shown or logged
  control::Endpoint endpoint;
  std::uint64_t next_id = 0;

  // One exchange: the reply's `result` (null when it has none). Control "<method>: <message>"
  // (the daemon's `message`, or "uhp error") for a reply with `error`; Control with the JSON
  // reader's text for a reply that is not JSON, an empty one included; Io for a read failure or
  // bad UTF-8; the endpoint's own error when it cannot be opened. A TCP or SSH reply is awaited
  // at most control::kReplyWait (Control "<method>: timed out": a silent gateway must not hold
  // the caller); a reply longer than control::kMaxReplyLine, from any endpoint, or one the shared
  // reply budget cannot take, fails with Control "<method>: reply too large".
  std::expected<Json, Error> request(std::string_view method, const Json& params);

  // "terminal.backend.inventory": the live terminals; items without a text `terminal_id` and
  // `pane_id` are skipped. A result that is not an object is an empty inventory.
  std::expected<Inventory, Error> inventory();

  // "uhp.capabilities" {}: what the gateway speaks and allows (read_capabilities).
  std::expected<Capabilities, Error> capabilities();

  // Subscribes to the text of `terminal`, `lines` lines of it, with ANSI styling when `ansi`.
  // Only the request is written here; the frames come from the Observer.
  std::expected<Observer, Error> observe(std::string_view server_generation,
                                         const TerminalInfo& terminal, std::uint16_t lines,
                                         bool ansi);

  // Subscribes to the daemon's events after `after_sequence` (all from now when nullopt). Only
  // the request is written here; the events come from the EventStream.
  std::expected<EventStream, Error> subscribe_after(std::optional<std::uint64_t> after_sequence);
};

}  // namespace korvo_client::uhp
