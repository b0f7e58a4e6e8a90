// korvo_client/surface.h — a window's local copy of what its daemon session shows: the current
// screen plus the side information that arrives on the same stream (sidebars, workspaces, dock
// rectangle, clipboard text, URLs, sounds, notices). The window's event pump feeds every received
// message in; the renderer draws from the fields and the pump takes the one-shot requests out.
//   if (surface.apply_owned(std::move(message)) != surface::kNoRedraw) redraw();
//   if (surface.stale && !surface.resync_requested) { surface.resync_requested = true; ... }
// Also the two checks the window makes when the pointer is over a pane: `path_at` and
// `openable_url`. Pure code for the UI thread: no I/O and no clock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/messages.h"
#include "korvo_client/screen_checks.h"
#include "korvo_client/server_message.h"
#include "korvo_protocol/frame.h"

namespace korvo_client::surface {

// What `Surface::apply` reports; the window redraws the pane for anything but kNoRedraw.
inline constexpr std::uint8_t kNoRedraw = 0;
inline constexpr std::uint8_t kChanged = 1;
inline constexpr std::uint8_t kNewFrame = 2;  // a full frame replaced the screen

// A plain record: the window reads the fields and clears the one-shot ones (`notice`,
// `clipboard`, `clipboard_receipt`, `open_url`, `sounds`) itself once it has acted on them. A new
// surface has nothing and every flag false. UI thread only.
struct Surface {
  std::optional<korvo_protocol::frame::FrameData> frame;  // none until the first full frame
  // One number per row of `frame`, renewed whenever a message changes the row's cells. Numbers
  // are never reused, by any surface, so two rows with one number hold the same cells and a
  // renderer may skip comparing them. Empty when `frame` was set without a message.
  std::vector<std::uint64_t> row_revisions;
  // A diff failed to apply (or came before any frame): the screen is out of step with the
  // daemon until the next full frame.
  bool stale = false;
  // Set by the window once it has asked for a full frame because of `stale`, so that further
  // failed diffs do not ask again; cleared together with `stale`.
  bool resync_requested = false;
  std::optional<ShellSidebars> sidebars;
  std::vector<ShellWorkspace> workspaces;
  // A workspace list arrived: until then an empty `workspaces` means it is still loading.
  bool workspaces_received = false;
  std::optional<ShellDockRect> pending_dock;  // the rectangle most recently announced
  std::optional<ShellDockRect> dock;          // the rectangle in effect for `frame`
  std::optional<std::string> notice;
  std::optional<std::string> clipboard;
  std::optional<std::uint64_t> clipboard_receipt;  // acknowledge once `clipboard` is written
  std::optional<std::string> open_url;             // already checked by `openable_url`
  std::vector<SoundSignal> sounds;                 // in arrival order
  // What this connection's screens had refused or clipped that was logged already: each fault is
  // logged once per connection.
  screen_checks::Faults reported;

  // Applies one message, copying what it keeps, and says what to redraw. A diff that does not fit
  // the screen sets `stale` and returns kNoRedraw; it never changes a cell. So does a full frame
  // that screen_checks refuses: the screen before it stays, and the window's resize asks for
  // another. What a screen holds outside itself is clipped (screen_checks::clip). A refused URL
  // is logged and dropped. Messages that belong to the connection or the window change nothing.
  std::uint8_t apply(const ServerMessage& message);

  // As `apply`, but moves a full frame in instead of copying its cells.
  std::uint8_t apply_owned(ServerMessage&& message);

  // Another connection serves this surface from now on. The screen stays on show until that
  // connection sends its own; nothing the last connection left pending does: `stale`,
  // `resync_requested` and the faults already reported are cleared.
  void begin_connection();
};

// The file path written under cell (`column`, `row`), or none: the run of text between
// delimiters (Unicode white space and "\"'`<>()[]{}|") around the cell, without leading '@',
// trailing sentence punctuation and ":line:column" suffixes, if it contains a '/' or its last
// component has an extension. Tokens that hold "://", begin with '-' or '~' or end with '/' are not
// paths. A token never continues onto the next row.
std::optional<std::string> path_at(const korvo_protocol::frame::FrameData& frame,
                                   std::uint16_t column, std::uint16_t row);

// Whether `url` may go to the system browser: after trimming Unicode white space, the scheme is
// http or https (any ASCII case) followed by "//" and at least one more byte, or mailto followed by
// at least one byte. The caller keeps and opens its own untrimmed text.
bool openable_url(std::string_view url);

}  // namespace korvo_client::surface
