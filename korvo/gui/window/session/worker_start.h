// korvo/gui/window/session/worker_start.h — what every worker starter of a window does when the
// system refuses it a thread: the person sees "failed to spawn thread" and the window keeps
// running.
#pragma once

#include <expected>
#include <string>

#include "korvo_ui/entity.h"

namespace korvo::gui {

class KorvoView;

// True when the worker runs; otherwise shows the error toast (the caller clears its guard).
bool started_or_toast(KorvoView& view, korvo_ui::Context& cx,
                      const std::expected<void, std::string>& started);

}  // namespace korvo::gui
