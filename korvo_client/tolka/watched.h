// korvo_client/tolka/watched.h — the live picture of one agent conversation that a watch's
// events are folded into: its items in id order, the answer being written, the tools running
// and the conversation's state. Pure: the watcher thread owns it and publishes copies.
//   watch::Watched watched;
//   watched.apply(std::move(event));
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "korvo_client/tolka/transcript.h"
#include "korvo_client/tolka/watch_event.h"

namespace korvo_client::tolka::watch {

struct Watched {
  std::vector<TranscriptItem> items;  // ascending `id`, one item per id
  std::string live;                   // the answer being written; empty when there is none
  std::vector<RunningTool> tools;     // in the order they first reported output
  std::optional<ConversationInfo> conversation;
  bool more = false;  // the last snapshot's: older items exist

  // A snapshot replaces everything; an item ends the live text when it is the assistant's,
  // ends the running tool it finishes, and goes in at its id (replacing an item with the same
  // id); a delta extends the live text and a live replaces it; a status that turns idle ends
  // the live text and every tool; an output replaces a running tool's output or starts one.
  // Pings and unknown events change nothing.
  void apply(WatchEvent event);

  friend bool operator==(const Watched&, const Watched&) = default;
};

}  // namespace korvo_client::tolka::watch
