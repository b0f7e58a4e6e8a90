// korvo/gui/session_view/session_view.h — the agent session page's state, one per window: the
// open session, its transcript items and list rows, whether the first read or a read of earlier
// history runs, which tool calls are open, and the byte budget of the next read. Reads run on
// loader threads; their replies come back through the window's overview topic and are taken
// here on the UI thread, matched by transcript path.
//   state.on_transcript(std::move(reply));   // the tick, per reply
//   state.poll_earlier(start);               // the tick, once
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "korvo/gui/session_view/index_scope.h"
#include "korvo/gui/session_view/transcript_rows.h"
#include "korvo_client/ssh_target.h"
#include "korvo_index/model.h"
#include "korvo_index/transcript_read.h"
#include "korvo_ui/list_state.h"

namespace korvo::gui::jobs {
struct TranscriptLoaded;
}

namespace korvo::gui::session_view {

// The first read takes the tail of the file; each load of earlier history doubles the budget up
// to the readers' own cap, so a long session is never read whole at once.
inline constexpr std::uint64_t kFirstReadBytes = 4ull << 20;
inline constexpr std::uint64_t kMaxReadBytes = korvo_index::transcript::kTranscriptMaxBytes;
// Earlier history loads once the first visible row is among the first rows.
inline constexpr std::size_t kNearTopRows = 20;
// A longer transcript is matched against the page's first items by this many of them.
inline constexpr std::size_t kHeadWindow = 8;
inline constexpr float kListOverdraw = 1200;

inline constexpr std::string_view kReadingOff = "Reading sessions is off. Turn it on in Search.";
inline constexpr std::string_view kMachineGone =
    "This machine is no longer saved, so its transcript can't be read. Continue or Fork still "
    "tries it.";
inline constexpr std::string_view kReadFailedPrefix = "Couldn't read the transcript: ";

enum class PageOrigin : std::uint8_t { Home = 0, Search = 1 };

struct PageStatus {
  enum class Kind : std::uint8_t { Loading, Loaded, Message };
  Kind kind = Kind::Loading;
  std::string message;  // for Message
  friend bool operator==(const PageStatus&, const PageStatus&) = default;
};

// What one loader reads: the session's transcript here (no remote) or on a saved machine.
struct LoadRequest {
  std::string path;
  korvo_index::model::Agent agent = korvo_index::model::Agent::Claude;
  std::optional<korvo_client::transport::SshTarget> remote;
  std::uint64_t limit = 0;
};
// Starts one loader; the error is the refused thread's (the window's is spawn_loader).
using LoaderStart = std::function<std::expected<void, std::string>(LoadRequest)>;

struct SessionView {
  // A closed page: no session, Loading, an empty list positioned at its end with the scroll
  // handler that raises near_top installed, the first budget, origin Home.
  SessionView();

  // Opens the page on `session` (the caller replaces the window's state with the result).
  // Reading is on when `consent` is given and `index_machines` names the session's machine; the
  // machine is then looked up in `scope` and a loader starts for it. Otherwise, or when the
  // machine is no longer saved, the page shows why and reads nothing; a refused loader thread
  // shows the read failure at once.
  static SessionView opened(korvo_index::IndexedSession session, PageOrigin origin, bool consent,
                            std::span<const std::string> index_machines,
                            std::span<const ScopeEntry> scope, const LoaderStart& start);

  // One loader reply: dropped unless it is for the open session's path; a first reply fills the
  // page, a reply to a load of earlier history grows it.
  void on_transcript(jobs::TranscriptLoaded&& reply);
  // Once per tick: takes near_top, and when the reader reached the top of a truncated transcript
  // that is not yet read to the cap, starts a load of earlier history at twice the budget.
  void poll_earlier(const LoaderStart& start);
  // The first transcript: every row anew, the newest in view, no tool call open.
  void reset_list(korvo_index::transcript::SessionTranscript transcript);
  // A longer transcript after a load of earlier history: only the new leading rows are inserted
  // (the rows on screen stay put) and new trailing rows appended; a transcript that no longer
  // starts with what the page has (the file was rewritten) is taken as a first one.
  void apply_transcript(korvo_index::transcript::SessionTranscript transcript,
                        std::uint64_t new_limit);
  // Opens or closes tool call `item` and has its row measured again.
  void toggle_tool(std::uint64_t item);
  // Back to a closed page; replies still on their way find no session and are dropped.
  void close();

  bool is_open() const { return session.has_value(); }

  std::vector<Item> items;
  std::vector<TranscriptRow> rows;
  std::optional<korvo_index::IndexedSession> session;
  std::optional<korvo_client::transport::SshTarget> remote;
  PageStatus status;
  // Raised by the list's scroll handler, taken by the tick: the one value another call stack
  // (the list's layout) writes.
  std::shared_ptr<std::atomic<bool>> near_top;
  korvo_ui::ListState list;
  std::unordered_set<std::uint64_t> expanded;
  std::uint64_t limit = kFirstReadBytes;
  PageOrigin origin = PageOrigin::Home;
  bool truncated = false;
  bool loading_more = false;
};

}  // namespace korvo::gui::session_view
