/*
 * Registers the copy and paste handlers on the given root element. Both capture the view's own
 * handle and upgrade it when the action fires, so an action that comes after the view is gone does
 * nothing.
 */
#include "korvo/gui/window/pane_actions.h"

#include "korvo/gui/keys/actions.h"
#include "korvo/gui/window/browser_chrome.h"
#include "korvo/gui/window/image_paste.h"
#include "korvo/gui/window/korvo_view.h"
#include "korvo/gui/window/pane_mouse.h"

namespace korvo::gui {

void attach_pane_actions(KorvoView& view, korvo_ui::Element& root) {
  root.on_action<keys::CopySelection>(
      [self = view.self](const keys::CopySelection&, korvo_ui::EventContext&) {
        if (auto entity = self.upgrade()) {
          entity->update([](KorvoView& v, korvo_ui::Context&) {
            // A true return means the browser took the action; the grid selection is copied only
            // on false.
            if (!browser_forward_edit_action(v, browser::EditAction::Copy)) copy_selection(v);
          });
        }
      });
  root.on_action<keys::PasteClipboard>(
      [self = view.self](const keys::PasteClipboard&, korvo_ui::EventContext&) {
        if (auto entity = self.upgrade()) {
          entity->update([](KorvoView& v, korvo_ui::Context& cx) {
            if (!browser_forward_edit_action(v, browser::EditAction::Paste)) {
              paste_clipboard_image(v, cx);
            }
          });
        }
      });
}

}  // namespace korvo::gui
