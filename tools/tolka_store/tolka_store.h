// tools/tolka_store/tolka_store.h — `tolka-store --home DIR COMMAND [ARG...]`: opens the chat's
// four stores in the configuration directory DIR as the client opens them there (importing their
// legacy files once) and runs one operation of the contacts directory or the channels, so that
// they can be driven and looked at from outside.
// It prints the operation's result as one JSON line, then the contacts document and the
// channels document as they stand in memory, one line each; `device-id` prints only this
// device's ID. Warnings go to the error stream.
//   tolka-store --home /tmp/k add 3f…9a "Ann Lee" | jq -s '.[1].contacts'
#pragma once

#include <ostream>
#include <string_view>
#include <vector>

namespace tolka_store {

// Exit status: 0 when the operation ran, 1 when it failed (the reason on `err`), 2 for a usage
// error (the usage on `err`).
int run(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err);

}  // namespace tolka_store
