// korvo/gui/window/dialogs/host_dialogs.h — the answers of the inline dialogs whose work runs on a
// host (this computer or a machine over ssh) rather than in the daemon: files created, renamed,
// deleted and saved, a process killed, changes discarded. Each checks where it can run, then
// starts its job on the topic of the tab that shows its result. UI thread.
#pragma once

#include <string>

#include "korvo/gui/window/dialogs/inline_dialog.h"
#include "korvo_ui/entity.h"

namespace korvo::gui {

class KorvoView;

void answer_on_host(KorvoView& view, korvo_ui::Context& cx, const NewEntry& kind,
                    const std::string& text);
void answer_on_host(KorvoView& view, korvo_ui::Context& cx, const RenameEntry& kind,
                    const std::string& text);
// The document is saved and the kind's action waits for the save; without a document the action
// is dropped.
void answer_on_host(KorvoView& view, korvo_ui::Context& cx, SaveChanges& kind,
                    const std::string& text);
void answer_on_host(KorvoView& view, korvo_ui::Context& cx, const DeleteEntry& kind,
                    const std::string& text);
// A machine not in the list or without an SSH target: "This machine has no SSH profile to reach
// it through".
void answer_on_host(KorvoView& view, korvo_ui::Context& cx, const KillProcess& kind,
                    const std::string& text);
void answer_on_host(KorvoView& view, korvo_ui::Context& cx, const DiscardChanges& kind,
                    const std::string& text);

}  // namespace korvo::gui
