/*
 * Turns the clipboard or dropped files into text pasted to the pane. Text is sent directly; images
 * go through send_image_to_host, which works out the destination, has stash_all store them in a
 * spawned task and returns to the view with the outcome. What is typed for images is their stored
 * paths, so these must belong to the endpoint the window still shows.
 */
#include "korvo/gui/window/panes/image_paste.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <variant>

#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_client/client_message.h"
#include "korvo_client/connection.h"
#include "korvo_client/machines.h"

namespace korvo::gui {
namespace {

using korvo_client::transport::SshTarget;

// Where the images go: this computer (no target), a machine's SSH profile, or nowhere.
struct Destination {
  // Tells the two cases without a target apart: this computer is reachable, nowhere is not.
  bool reachable = false;
  std::optional<SshTarget> target;
};

// Only an unset endpoint means this computer. One equal to kLocalEndpoint, an unknown id and a
// machine without an SSH target all come out unreachable.
Destination destination_of(const KorvoView& v) {
  if (!v.endpoint) return {true, std::nullopt};
  if (*v.endpoint == kLocalEndpoint) return {};
  const auto machine = std::find_if(v.machines.begin(), v.machines.end(),
                                    [&](const auto& m) { return m.id == *v.endpoint; });
  if (machine == v.machines.end()) return {};
  auto target = machine->ssh_target();
  if (!target) return {};
  return {true, std::move(target)};
}

void paste_toast(KorvoView& v, korvo_ui::Context& cx, ToastLevel level, std::string message) {
  v.toasts.push(level, std::nullopt, std::move(message), cx.app().now());
}

// Back on the UI thread: the errors are shown, the stored paths typed unless the window moved
// to another endpoint meanwhile.
void finish_stash(KorvoView& v, korvo_ui::Context& cx, const std::optional<std::string>& started_on,
                  StashOutcome outcome) {
  // Errors and paths can come together: if some images fail, the others are still pasted.
  for (std::string& error : outcome.errors) {
    paste_toast(v, cx, ToastLevel::Error, std::move(error));
  }
  if (!outcome.paths.empty()) {
    // The paths exist on the host the task started for and would mean nothing on another. Only the
    // endpoints at start and end are compared, so a window that left and came back still gets the
    // paste.
    if (v.endpoint != started_on) {
      paste_toast(v, cx, ToastLevel::Error,
                  "The window switched machines before the image arrived. Paste it again.");
    } else {
      send_pasted_text(v, paste_text(outcome.paths));
    }
  }
  // paste_toast does not ask for a redraw itself; this covers the toasts pushed above.
  cx.notify();
}

}  // namespace

void send_pasted_text(KorvoView& v, std::string text) {
  if (v.connection) {
    (void)v.connection->send(
        korvo_client::ClientMessage{korvo_client::client_message::Paste{std::move(text)}});
  }
  v.core.interrupt_predictions = true;
}

void paste_clipboard_image(KorvoView& v, korvo_ui::Context& cx) {
  const std::vector<ClipboardItem> items = v.desktop->read_clipboard();
  if (items.empty()) return;
  // Images win over text, so a clipboard that holds both pastes the image.
  if (auto images = first_image(items); !images.empty()) {
    send_image_to_host(v, std::move(images), cx);
    return;
  }
  for (const ClipboardItem& item : items) {
    const auto* text = std::get_if<ClipboardText>(&item);
    // Empty texts are passed over and the first other one ends the search: of "", "a" and "b",
    // only "a" is sent.
    if (text == nullptr || text->text.empty()) continue;
    send_pasted_text(v, text->text);
    return;
  }
}

void on_terminal_drop(KorvoView& v, const std::vector<std::filesystem::path>& paths,
                      korvo_ui::Context& cx) {
  std::vector<PastedImage> images;
  for (const auto& path : paths) {
    if (korvo_client::paste::image_kind(path)) images.emplace_back(korvo_client::paste::File{path});
  }
  if (images.empty()) {
    paste_toast(v, cx, ToastLevel::Info, "Only images can be dropped on the terminal");
    cx.notify();
    return;
  }
  // Counted before `images` is moved away below. Three paths with one image give 2 skipped; the
  // difference cannot go below zero, since each image came from one path.
  if (const std::size_t skipped = paths.size() - images.size(); skipped > 0) {
    paste_toast(v, cx, ToastLevel::Info,
                fmt::format("Pasting the images only: {} other file(s) skipped", skipped));
  }
  send_image_to_host(v, std::move(images), cx);
}

void send_image_to_host(KorvoView& v, std::vector<PastedImage> images, korvo_ui::Context& cx) {
  if (images.empty() || !v.connection) return;
  Destination to = destination_of(v);
  if (!to.reachable) {
    paste_toast(v, cx, ToastLevel::Error, "This machine has no SSH profile to send images over");
    cx.notify();
    return;
  }
  // Only a transfer to a machine is announced; storing on this computer shows no toast at the
  // start.
  if (to.target) {
    paste_toast(v, cx, ToastLevel::Info,
                images.size() == 1 ? std::string("Sending the image to the host…")
                                   : fmt::format("Sending {} images to the host…", images.size()));
    cx.notify();
  }
  // The task owns its target and images and does not touch the view. The completion holds a weak
  // handle, so the outcome is dropped if the view is gone, and a copy of the endpoint at the start
  // for finish_stash to compare.
  cx.app().spawn(
      [target = std::move(to.target), images = std::move(images)] {
        return stash_all(target, images);
      },
      [weak = v.self, started_on = v.endpoint](StashOutcome outcome) mutable {
        auto view = weak.upgrade();
        if (!view) return;
        view->update([&](KorvoView& w, korvo_ui::Context& ucx) {
          finish_stash(w, ucx, started_on, std::move(outcome));
        });
      });
}

}  // namespace korvo::gui
