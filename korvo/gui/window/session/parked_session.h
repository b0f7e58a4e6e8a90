// korvo/gui/window/session/parked_session.h — a daemon session the window keeps alive without
// showing it: this computer's while a machine is on show, and every connected machine's. It has its
// own connection, screen and agent feed, the lists the feed last delivered, and the health probe's
// bookkeeping. Switching to it swaps these with the window's own as one unit.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/window/session/feed_lists.h"
#include "korvo_client/agent_feed.h"
#include "korvo_client/connection.h"
#include "korvo_client/machines.h"
#include "korvo_client/surface.h"

namespace korvo::gui {

// Its special members are compiled once, in parked_session.cpp: the screen, the machine and
// the lists it holds make each a large body.
struct ParkedSession {
  using Instant = std::chrono::steady_clock::time_point;

  ParkedSession();
  ParkedSession(ParkedSession&&) noexcept;
  ParkedSession& operator=(ParkedSession&&) noexcept;
  ~ParkedSession();

  std::optional<korvo_client::machines::MachineInfo> machine;  // none: this computer
  std::optional<korvo_client::Connection> connection;
  korvo_client::surface::Surface screen;
  // None for a machine without an SSH target: the local socket would command the wrong daemon.
  std::unique_ptr<korvo_client::control::AgentFeed> feed;
  std::string status_text = "connecting…";
  FeedLists lists;
  Instant parked_at{};
  Instant last_event_at{};
  // The health probe: sent after 5 s without an event, answered by any event.
  std::optional<Instant> probe_sent_at;
  bool answers_probes = false;  // the daemon answered a probe once: silence now means it is gone
  std::optional<std::string> failure;  // the connection's closing reason, once it closed
};

}  // namespace korvo::gui
