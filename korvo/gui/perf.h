// korvo/gui/perf.h — the performance switch: while KORVO_PERF is on, the window's event pump and
// root render count and time their work and report it on stderr. Read once per process, on first
// use, so that every window and worker agrees on it for the life of the process.
//   if (korvo::gui::perf::enabled()) count_frame();
#pragma once

namespace korvo::gui::perf {

// The rule for KORVO_PERF's value (nullptr when unset): on for anything but exactly "0", the
// empty text included.
bool enabled_from(const char* korvo_perf);

// enabled_from(KORVO_PERF) as it was at the first call. Any thread.
bool enabled();

}  // namespace korvo::gui::perf
