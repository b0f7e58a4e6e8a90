// korvo_client/netlog.h — an in-memory log of the most recent calls that leave this machine (chat
// peer requests, SSH commands, GitHub requests, daemon release checks) with a running count per
// kind, for the process monitor. The daemon's own socket is local and is never noted here.
//   korvo_client::netlog::note(netlog::Kind::Ssh, "uhp", "build-box");
//   auto start = std::chrono::steady_clock::now(); ...;
//   korvo_client::netlog::record(netlog::Kind::GitHub, "pulls", url, start, ok);
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvo_client::netlog {

// What kind of call an entry is; the value is the index of its counter.
enum class Kind : std::uint8_t { ChatPeer = 0, Ssh = 1, GitHub = 2, ReleaseCheck = 3 };

// The log keeps this many entries; older ones are dropped (their counts remain).
inline constexpr std::size_t kCapacity = 300;

struct NetlogEntry {
  std::string label;   // what was called (shown as the call)
  std::string detail;  // where it went or what it carried
  std::chrono::steady_clock::time_point started;
  std::optional<std::chrono::nanoseconds> took;  // none for calls noted when they start
  bool ok;                                       // true for calls noted when they start
  Kind kind;
};

// Appends an entry started now, without a duration, `ok` true. SSH code calls it when it starts a
// command. Any thread.
void note(Kind kind, std::string label, std::string detail);

// Appends a finished call: `took` is now − `start`, or none when `start` lies in the future.
// Any thread.
void record(Kind kind, std::string label, std::string detail,
            std::chrono::steady_clock::time_point start, bool ok);

// Copies of at most `max` entries, newest first. The copy is made under the log's lock, so ask for
// no more than is shown. Any thread.
std::vector<NetlogEntry> recent(std::size_t max);

// How many entries of `kind` were ever added, also those since dropped. Any thread.
std::uint64_t call_counts(Kind kind);

}  // namespace korvo_client::netlog
