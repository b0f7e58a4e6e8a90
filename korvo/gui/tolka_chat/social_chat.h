// korvo/gui/tolka_chat/social_chat.h — the window's Chat port on the process's shared chat state:
// its snapshot is the one every chat view draws from; the chat stores open on a worker, which
// then publishes this device's ID, after which the overview's chat summaries come from them. Becoming active counts an activation and
// wakes the chat poller.
//   ports.chat = social_chat(korvo_client::discovery::korvo_config_dir());
#pragma once

#include <filesystem>
#include <memory>

#include "korvo/gui/window/shell/ports.h"

namespace korvo::gui::tolka_chat {

std::shared_ptr<Chat> social_chat(const std::filesystem::path& config_dir);

}  // namespace korvo::gui::tolka_chat
