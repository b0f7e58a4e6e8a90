// korvo/gui/window/session/endpoint_links.h — the window's live links to the endpoints it is not
// showing (this computer while a machine is shown, and every connected machine): one parked session
// per endpoint key ("local", else the machine's name), never the endpoint on show. The attach and
// the reconnects park new connections here; the event pump drains every link each tick, probes the
// idle ones and lets go of those that fail. Also the sidebar layout the window publishes to all
// its daemons, and the size it sends them. UI thread.
//   view.links->install(view, "build-box", std::move(connection), machine, now);
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/window/panes/resize_batch.h"
#include "korvo/gui/window/session/parked_session.h"
#include "korvo_client/connection.h"
#include "korvo_client/machines.h"
#include "korvo_ui/entity.h"

namespace korvo::gui {

class KorvoView;

// A link with events is never probed; one idle this long is sent a probe...
inline constexpr std::chrono::seconds kProbeAfterSilence{5};
// ...and dropped when a daemon that answered probes before leaves this one unanswered this long.
inline constexpr std::chrono::seconds kProbeAnswerWait{10};
// The failure text of such a link.
inline constexpr std::string_view kHealthCheckTimedOut = "health check timed out";

// What the health probe does with a link at `now`: nothing while events come or a probe waits
// for its answer, a probe after kProbeAfterSilence without events, and dropping the link when a
// daemon that answered probes before leaves one unanswered for kProbeAnswerWait. A daemon that
// never answered is probed once per silence and kept. Whole seconds count.
enum class ProbeAction { Wait, Send, Drop };
ProbeAction probe_action(const ParkedSession& link, ParkedSession::Instant now);

// A background agent feed (both of its light flags) for a session of `machine` (none: this
// computer), on feed_endpoint; none where that has none.
std::unique_ptr<korvo_client::control::AgentFeed> background_feed(
    const KorvoView& view, const std::optional<korvo_client::machines::MachineInfo>& machine);

class EndpointLinks {
 public:
  // Parks `connection` as the session of `endpoint` (none: this computer), replacing an earlier
  // one: sends it the workspace dock request, "in the background", the window's size and the
  // window's sidebar layout, and starts its background agent feed (a machine's SSH target, this
  // computer's session socket; none for a machine without SSH). False, and nothing parked, when
  // the connection's writer has stopped.
  bool install(KorvoView& view, std::optional<std::string> endpoint,
               korvo_client::Connection connection,
               std::optional<korvo_client::machines::MachineInfo> machine,
               ParkedSession::Instant now);
  void remove(const std::optional<std::string>& endpoint);
  // Every parked session goes (an attach to another session); the revisions stay.
  void drop_all() { parked_.clear(); }
  // A session the window stops showing, kept as it is under `endpoint`'s key (nothing is sent);
  // and the parked session of `key` taken out to be shown.
  void park(const std::optional<std::string>& endpoint, ParkedSession session);
  std::optional<ParkedSession> take(std::string_view key);

  // Sends the window's sidebar layout on the session connection and on every link, one revision
  // above the highest it has sent or seen on any of them (the largest value stays). Nothing
  // without a layout.
  void publish_sidebars(KorvoView& view);
  // Sends `size` on every link whose connection is live.
  void resize(const WindowSize& size);

  // Pump step 12: takes every link's events and feed snapshots, probes the idle links and lets
  // go of the failed ones, scheduling their reconnect. True when something shown changed.
  bool drain(KorvoView& view, korvo_ui::Context& cx);

  ParkedSession* find(std::string_view key);
  const ParkedSession* find(std::string_view key) const;
  bool contains(std::string_view key) const { return parked_.contains(key); }
  // The endpoint keys with a link, in order.
  std::vector<std::string> keys() const;
  // When the next probe is to be sent or judged; none without links.
  std::optional<ParkedSession::Instant> next_probe_due() const;
  // The revision the window last published.
  std::uint64_t sidebar_revision() const { return sidebar_revision_; }

 private:
  std::map<std::string, ParkedSession, std::less<>> parked_;
  std::uint64_t sidebar_revision_ = 0;
  std::uint64_t probe_sequence_ = 0;
};

}  // namespace korvo::gui
