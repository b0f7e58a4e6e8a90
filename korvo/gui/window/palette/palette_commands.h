// korvo/gui/window/palette/palette_commands.h — what the command palette's entries do: the fixed
// commands, the entries generated from the window's tabs, sessions, workspaces and agents, and
// those of the session and pinned lists; the entries' labels, groups and Linux shortcuts; the
// palette's message row; the saved machine an SSH target belongs to; and the process monitor's
// sample. UI thread.
//   run_palette_command(view, PaletteCommand{GoToTab{3}}, cx);
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "korvo/gui/window/palette/palette_entries.h"
#include "korvo_client/machines.h"
#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"
#include "korvo_ui/style.h"

namespace korvo::gui {

class KorvoView;

// The command list: the fixed commands (labels following the energy and pane-toolbar
// settings), then one "Go to Tab", "Switch to Session", "Open Workspace" and "Focus Agent"
// entry per tab (by its caption), listed session, workspace and agent (by its name, else its
// terminal's title, else its folder's last part, else its kind) of the window.
std::vector<PaletteEntry> command_entries(const KorvoView& view);
// The session list: every listed session ("Current", else "Running" or "Stopped"), switched to
// when it runs and started when not, then "New session".
std::vector<PaletteEntry> session_entries(const KorvoView& view);
// The pinned workspaces of the window's session on every endpoint (group "Pinned"), in stored
// order.
std::vector<PaletteEntry> pinned_entries(const KorvoView& view);

// Carries out one entry's command. Commands that are window actions are dispatched to the
// window once the current event is over.
void run_palette_command(KorvoView& view, const PaletteCommand& command, korvo_ui::Context& cx);

// A padded row showing `text` at `size` px in `color`: the palette's empty and error lines.
korvo_ui::Element palette_message_row(float size, korvo_ui::Hsla color, std::string text);

// The first saved machine whose SSH target equals `target` (destination, remote program and
// remote session); NoTarget without a target, NoMatch when none matches.
enum class MachineLookup : std::uint8_t { NoTarget, NoMatch };
std::expected<std::string, MachineLookup> machine_for_target(
    std::span<const korvo_client::machines::MachineInfo> machines,
    const std::optional<korvo_client::transport::SshTarget>& target);

}  // namespace korvo::gui
