// korvo_client/feed_events.cpp — the agent feed's event stream: an "events.subscribe"
// subscription on the daemon's request socket, read line by line, each event that can change the
// window's lists answered with a pass.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "korvo_client/control.h"
#include "korvo_client/internal/feed_state.h"
#include "korvo_client/internal/json_read.h"
#include "korvo_client/internal/reply_read.h"
#include "korvo_client/json.h"
#include "korvo_client/thread_name.h"
#include "korvo_client/uhp.h"

namespace korvo_client::control {

namespace {

namespace json_read = korvo_client::internal::json_read;
using internal::Feed;

constexpr std::string_view kEventLogTarget = "korvo_client::control";
using internal::FeedLife;

struct FeedEvent {
  std::string name;
  Json data;  // null when the line had none
};

// An "events.subscribe" subscription on a stream shared with FeedLife, which may shut it down
// from the dropping thread while this one is blocked reading.
class EventLines {
 public:
  explicit EventLines(std::shared_ptr<const transport::Stream> stream)
      : lines_(std::move(stream)) {}

  // The next line with a text `event`. Nothing at the end of the stream and on every failure: a
  // read error, a line that is not UTF-8, not JSON, too long or past the reply budget, or a line
  // with `error`. Lines that are JSON but no event are skipped. The event stays counted in the
  // reply budget until the next call.
  std::optional<FeedEvent> next() {
    for (;;) {
      held_ = reply_budget::Hold(reply_budget::shared());
      auto line = lines_.read_line(held_);
      if (!line || line->empty()) return std::nullopt;
      auto value =
          korvo_client::internal::parse_reply_line(std::move(*line), held_, kEventLogTarget);
      if (!value) return std::nullopt;
      if (!value->is_object()) continue;
      if (json_read::member(*value, "error") != nullptr) return std::nullopt;
      auto name = json_read::optional_text(*value, "event");
      if (!name) continue;
      FeedEvent event{.name = std::move(*name), .data = Json()};
      if (auto data = value->find("data"); data != value->end()) event.data = std::move(*data);
      return event;
    }
  }

 private:
  uhp::LineReader lines_;
  reply_budget::Hold held_{reply_budget::shared()};
};

// Opens the API socket and writes the subscription request, as a fresh UHP client would (no auth
// token, so id 1, and no `after_sequence`).
std::optional<EventLines> subscribe(const std::filesystem::path& path, FeedLife& life) {
  auto stream = Endpoint(UnixEndpoint{path}).open();
  if (!stream) return std::nullopt;
  auto shared = std::make_shared<const transport::Stream>(std::move(*stream));
  // Attached before writing, so that a drop during the write already ends it.
  if (!life.attach(shared)) return std::nullopt;
  const std::string line = request_line(1, "events.subscribe", Json::object()) + "\n";
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(line.data()), line.size());
  if (!shared->write_all(bytes) || !shared->flush()) {
    life.detach();
    return std::nullopt;
  }
  return EventLines(std::move(shared));
}

bool relevant_event(std::string_view name) {
  if (name == "terminal.output_ready") return false;
  constexpr std::string_view kPrefixes[] = {"agent.",     "pane.",       "tab.",     "task.",
                                            "workspace.", "automation.", "terminal."};
  return std::any_of(std::begin(kPrefixes), std::end(kPrefixes),
                     [&](std::string_view p) { return name.starts_with(p); });
}

// Brings the stored snapshot's zoomed panes in line with one "pane.zoomed" event and sends it
// when that changed them. False when the snapshot receiver is gone.
bool apply_zoom(Feed& feed, const Json& data, const Sender<FeedSnapshot>& out) {
  auto pane = json_read::optional_text(data, "pane");
  auto enabled = json_read::optional_boolean(data, "enabled");
  if (!pane || !enabled) return true;
  std::scoped_lock lock(feed.mu);
  if (!feed.stored) return true;
  auto& zoomed = feed.stored->zoomed_panes;
  const auto it = std::find(zoomed.begin(), zoomed.end(), *pane);
  if (*enabled == (it != zoomed.end())) return true;
  if (*enabled) {
    zoomed.push_back(std::move(*pane));
  } else {
    zoomed.erase(it);
  }
  return out.send(*feed.stored).has_value();
}

}  // namespace

namespace internal {

void event_loop(std::shared_ptr<Feed> feed, std::filesystem::path path, Sender<FeedSnapshot> out) {
  thread_name::set_current("korvo-events");
  FeedLife& life = *feed->life;
  const Clock::duration pause = feed->scaled(kResubscribeDelay, false);
  while (life.alive()) {
    if (auto events = subscribe(path, life)) {
      // However this subscription ends, the stream is let go of with it.
      struct Detach {
        FeedLife& life;
        ~Detach() { life.detach(); }
      } detach{life};
      // Catch up on whatever happened while unsubscribed.
      if (!run_pass(*feed, out) || !life.alive()) return;
      while (auto event = events->next()) {
        if (!life.alive()) return;
        if (!relevant_event(event->name)) continue;
        if (event->name == "pane.zoomed" && !apply_zoom(*feed, event->data, out)) return;
        if (!run_pass(*feed, out) || !life.alive()) return;
      }
    }
    if (life.wait_dropped(pause)) return;
  }
}

}  // namespace internal

}  // namespace korvo_client::control
