// korvo_client/write.h — saving an edited document back to its host. Only the contents of a file
// that still exists are replaced, in place, so that its permissions, owner and links stay; a save
// that cannot finish leaves the file as it was.
//   if (auto saved = write::write_text(machine, "/src/app/notes.md", bytes); !saved)
//     toast(saved.error());  // "the file is gone"
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "korvo_client/ssh_target.h"

namespace korvo_client::write {

// Replaces the contents of the regular file at `path` on `host` (this computer when null) with
// `contents`. Errors: "the file is gone", "couldn't reach the host: {error}", "the connection
// dropped before the whole file arrived; the file was not changed", the remote complaint or
// "couldn't write the file", or the local system error text. Blocks: run it on a worker thread.
std::expected<void, std::string> write_text(const transport::SshTarget* host, std::string_view path,
                                            std::string_view contents);

}  // namespace korvo_client::write
