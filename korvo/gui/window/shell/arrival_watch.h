// korvo/gui/window/shell/arrival_watch.h — the application's one waiter on the process-wide arrival
// signal, which session connections raise after queuing what the daemon sent and background jobs
// after posting their result: each signal wakes every main window's tick, which then drains it.
//   watch_arrivals(shell);  // once, at launch
#pragma once

namespace korvo::gui {

class AppShell;

// Starts the waiter; the shell keeps it for its life. The signal allows one waiter per process.
void watch_arrivals(AppShell& shell);

}  // namespace korvo::gui
