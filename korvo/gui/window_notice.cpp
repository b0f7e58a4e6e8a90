// korvo/gui/window_notice.cpp — untitled notices on the window's toast stack.
#include "korvo/gui/window_notice.h"

#include <string>

namespace korvo::gui {

void show_notice(Toasts& toasts, ToastLevel level, std::string_view message, Instant now) {
  toasts.push(level, std::nullopt, std::string(message), now);
}

}  // namespace korvo::gui
