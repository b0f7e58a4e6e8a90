// korvo/gui/md_notes_view/notes_bar.h — the Markdown notes' elements over a surface's review of
// a file: the selection bar (its word count, "Copy" and "Add note") or the composer card of the
// note being written, then the pill "Notes · {count}" or, while the list is open, the list card
// with its rows, ticks and the agents to send to. Drawn from inputs the window half fills; every
// click goes to `on` as a NotesAction. Also the rules a draft is made by from a selection.
//   auto elements = md_notes_view::render_bar(in);   // none without a target
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "korvo/gui/markdown/parse.h"
#include "korvo/gui/md_notes/excerpt_note.h"
#include "korvo/gui/md_notes/note_surface.h"
#include "korvo/gui/style/theme.h"
#include "korvo/gui/text_input/text_selection.h"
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

// The note being written: a new one, or an edit of the note with `id`. It keeps the file it was
// begun on, so that it shows, and saves, only there.
struct NoteDraft {
  struct New {};
  struct Edit {
    std::uint64_t id = 0;
  };
  std::variant<New, Edit> kind;
  std::string quote;
  std::optional<std::pair<std::uint32_t, std::uint32_t>> lines;  // first and last, from 1
  NoteSurface surface = NoteSurface::Files;
  NoteTarget target;
};

// The selection bar's and the composer's widths at UI size 13; past it they grow with the size.
inline constexpr float kSelectionBarWidth = 420;
inline constexpr float kComposerWidth = 480;

// `width` plus what `ui_size` has over 13, never below 8.
float card_width(float width, float ui_size);

// A selection that exists, is no longer dragged, and whose two ends differ.
bool finished_selection(const text_input::TextSelection& selection);

// Runs of non-white-space in `text`.
std::size_t word_count(std::string_view text);
// "1 word", "{n} words".
std::string words_label(std::size_t n);

// "NOTE · LINE 12", "NOTE · LINES 12–14", "EDIT NOTE · EXCERPT".
std::string composer_caption(const NoteDraft& draft);

// A new draft from a finished selection over `blocks`: the selection's plain text as the quote
// (none without one), and the lines from the start block's first to the end block's last while
// both ends lie within the blocks.
std::optional<NoteDraft> draft_from_selection(const text_input::TextSelection& selection,
                                              std::span<const markdown::MdBlock> blocks,
                                              NoteSurface surface, NoteTarget target);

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
struct EditNote {
  std::uint64_t id = 0;
};
struct CopySelection {};
struct AddNote {};
struct CancelNote {};
struct SaveNote {
  bool send = false;
};
using NotesAction = std::variant<OpenList, CloseList, ToggleTick, TickAll, DeleteNote, SendTo,
                                 EditNote, CopySelection, AddNote, CancelNote, SaveNote>;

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
  // The selection bar's word count while the review holds a finished selection of the target
  // file and no draft of this file is open; none: no bar.
  std::optional<std::size_t> selection_words{};
  // The draft whose composer shows over this file; null: none.
  const NoteDraft* draft = nullptr;
  // The composer's text field, drawn while the composer shows.
  std::function<korvo_ui::Element()> composer_field{};
};

// The notes of the target's file, in list order.
std::vector<const ExcerptNote*> notes_of_file(std::span<const ExcerptNote> notes,
                                              const NoteTarget& target);

// "line N", "lines A–B" or "excerpt", then " · sent to {name}" once sent.
std::string row_caption(const ExcerptNote& note);

// Without a target: none. Else the composer card while a draft shows, else the selection bar
// while there is a word count; then, when the file has notes, the list card while the list is
// open and the pill otherwise.
std::vector<korvo_ui::Element> render_bar(const NotesBarInputs& in);

// The card "korvo-md-bar-files" / "korvo-md-bar-diff" with `words`, "Copy" and "Add note".
korvo_ui::Element render_selection_bar(const NotesBarInputs& in, std::size_t words);

// The card "korvo-md-composer" for `draft`: its caption, the quote, the field and the buttons.
korvo_ui::Element render_composer(const NotesBarInputs& in, const NoteDraft& draft);

// The card "korvo-md-notes-list" for the target's file.
korvo_ui::Element render_list(const NotesBarInputs& in);

}  // namespace korvo::gui::md_notes_view
