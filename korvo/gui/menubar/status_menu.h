// korvo/gui/menubar/status_menu.h — the status item's menu built from its model: the agents (with
// endpoint headers when they span endpoints), the pinned workspaces and the application commands.
// Each choosable item carries its pick's text as its data; `pick_of` reads it back.
//   auto menu = build_status_menu(model, [tx](const QVariant& data) { ... });
#pragma once

#include <QtCore/QVariant>
#include <QtWidgets/QMenu>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "korvo/gui/menubar/status_model.h"

namespace korvo::gui::menubar {

// A new menu for `model`; `on_choice` gets the data of the item chosen (UI thread).
std::unique_ptr<QMenu> build_status_menu(const StatusModel& model,
                                         std::function<void(const QVariant&)> on_choice);

// The pick an item's data names: none for data that is not text or text no pick reads.
std::optional<StatusPick> pick_of(const QVariant& data);

// An agent's status dot: a filled circle in its colour (D-Bus menus carry no rich text, so the
// dot is the item's icon rather than a coloured character).
QIcon status_dot(std::array<std::uint8_t, 3> colour);

}  // namespace korvo::gui::menubar
