// korvo/gui/window/panes/image_paste.h — pasting into a terminal pane and dropping files on it:
// images (copied image data or image files) are stored in the paste folder of the host the session
// runs on, and their paths typed into the pane; plain text on the clipboard is pasted as text. The
// storing runs on the background executor; its result is typed only into the window that asked,
// and only while it still shows the same endpoint. UI thread.
//   root.on_action<keys::PasteClipboard>(... paste_clipboard_image(view, cx) ...);
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "korvo/gui/window/panes/paste_image.h"
#include "korvo_ui/entity.h"

namespace korvo::gui {

class KorvoView;

// The pane's paste command: the clipboard's images, else its text; nothing for an empty one.
void paste_clipboard_image(KorvoView& view, korvo_ui::Context& cx);

// Files dropped on a terminal pane: the images among them are pasted, the rest skipped with a
// notice.
void on_terminal_drop(KorvoView& view, const std::vector<std::filesystem::path>& paths,
                      korvo_ui::Context& cx);

// Stores `images` on the host of the window's endpoint and types their paths. Nothing without
// images or without a session connection; a machine without an SSH profile gets an error toast.
void send_image_to_host(KorvoView& view, std::vector<PastedImage> images, korvo_ui::Context& cx);

// Queues `text` on the session connection as pasted text (dropped without a connection or with a
// stopped writer) and marks the local echo for an interrupt.
void send_pasted_text(KorvoView& view, std::string text);

}  // namespace korvo::gui
