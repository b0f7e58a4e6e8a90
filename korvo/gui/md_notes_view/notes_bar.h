// korvo/gui/md_notes_view/notes_bar.h — the Markdown notes' elements over a surface's review of
// a file: the pill "Notes · {count}" or, while the list is open, the list card with its rows,
// ticks and the agents to send to. Drawn from inputs the window half fills; every click goes to
// `on` as a NotesAction.
//   auto elements = md_notes_view::render_bar(in);   // none without a target or notes
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "korvo/gui/md_notes/excerpt_note.h"
#include "korvo/gui/md_notes/note_surface.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"

namespace korvo::gui::md_notes_view {

using md_notes::ExcerptNote;
using md_notes::NoteSurface;

// The file on screen: its endpoint key ("local" for this computer) and path.
struct NoteTarget {
  std::string endpoint;
  std::string path;
  friend bool operator==(const NoteTarget&, const NoteTarget&) = default;
};

// An agent under "SEND TO", in the send order, with what its row shows and a click sends to.
struct SendAgent {
  std::string pane;
  std::string kind;       // picks the brand icon
  std::string name;       // the display name
  std::string workspace;  // shown when not the current tab's workspace; else empty
  std::string status;
};

struct OpenList {};
struct CloseList {};
struct ToggleTick {
  std::uint64_t id = 0;
};
struct TickAll {
  bool all_were_ticked = false;
};
struct DeleteNote {
  std::uint64_t id = 0;
};
// The clicked row: its index and the agent it showed, so that a send reaches that agent.
struct SendTo {
  std::size_t index = 0;
  SendAgent agent;
  std::string endpoint;  // the endpoint the agents were listed for
};
using NotesAction = std::variant<OpenList, CloseList, ToggleTick, TickAll, DeleteNote, SendTo>;

struct NotesBarInputs {
  NoteSurface surface = NoteSurface::Files;
  std::optional<NoteTarget> target;
  std::span<const ExcerptNote> notes;  // every note of the store
  const std::set<std::uint64_t>* ticked = nullptr;
  bool list_open = false;
  std::span<const SendAgent> agents;
  style::Theme theme;
  float ui_size = 13;
  std::function<void(const NotesAction&, korvo_ui::EventContext&)> on;
};

// The notes of the target's file, in list order.
std::vector<const ExcerptNote*> notes_of_file(std::span<const ExcerptNote> notes,
                                              const NoteTarget& target);

// "line N", "lines A–B" or "excerpt", then " · sent to {name}" once sent.
std::string row_caption(const ExcerptNote& note);

// Without a target, or without notes of its file: none. Else the list card while the list is
// open, the pill otherwise.
std::vector<korvo_ui::Element> render_bar(const NotesBarInputs& in);

// The card "korvo-md-notes-list" for the target's file.
korvo_ui::Element render_list(const NotesBarInputs& in);

}  // namespace korvo::gui::md_notes_view
