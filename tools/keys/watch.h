// tools/keys/watch.h — korvo-keys watch: a korvo_ui window with the client's key map installed
// that prints, for each key press, the action the map dispatched ("action FocusTab1") or what a
// terminal pane would do with the key ("payload 01 0F 6C 00 00 00", "held back", "none").
// Presses of a modifier key alone print nothing. Lines go to standard output as they happen.
#pragma once

namespace korvo::tools::keys {

// Opens the window (title "korvo-keys watch") and runs until it is closed.
int run_watch(int& argc, char** argv);

}  // namespace korvo::tools::keys
