// korvo/gui/settings/machines_section.h — what the REMOTE MACHINES section does: the clicks of
// its buttons (at most one confirmation pending, a confirming click on the same machine's
// button), the worker that carries an action out, the pump step that takes the workers' results
// and the page's key that drops a pending removal. UI thread; the actions block only their
// worker (korvo/gui/machines/machine_actions.h).
//   click_remove(view, cx, "m2");  click_remove(view, cx, "m2");  // asks, then removes
#pragma once

#include <string>

#include "korvo_ui/entity.h"
#include "korvo_ui/keystroke.h"

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::machines {
struct MachineAction;
}  // namespace korvo::gui::machines

namespace korvo::gui::settings_page {

// The section's buttons, by machine id. Each does nothing while an action runs.
// Disable an enabled machine, enable a disabled one; nothing for an id no longer listed.
void click_toggle(KorvoView& view, korvo_ui::Context& cx, const std::string& id);
void click_update(KorvoView& view, korvo_ui::Context& cx, const std::string& id);
// The first click asks in the status line, the second on the same machine carries it out.
void click_remove(KorvoView& view, korvo_ui::Context& cx, const std::string& id);
void click_stop(KorvoView& view, korvo_ui::Context& cx, const std::string& id);
void click_restart(KorvoView& view, korvo_ui::Context& cx, const std::string& id);

// Marks `id` busy, reads "Running…" in the status line and runs `action` on a worker of its own,
// which answers on the section's channel. A refused thread leaves nothing running and a toast.
void spawn_machine_action(KorvoView& view, korvo_ui::Context& cx, const std::string& id,
                          machines::MachineAction action);

// Pump step 27: each result ends the running action, updates the offers, makes every window read
// the machine list again, and is read in the status line while the page shows, else as a toast.
bool apply_machine_action_results(KorvoView& view, korvo_ui::Context& cx);

// A key on the page with no field being edited: any key but Shift (alone) and Escape drops the
// removal waiting for its confirmation.
void drop_remove_confirm_on_key(KorvoView& view, const korvo_ui::KeyPress& press);

}  // namespace korvo::gui::settings_page
