// korvo_client/upload.h — copying a local file or folder into a folder of a host (this computer
// when the target is null, else a saved machine over ssh) without overwriting anything. A folder
// travels to a remote host as a tar stream through ssh.
//   auto name = upload::upload_path(machine, "/home/me/photos", "/srv/drop");  // "photos"
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "korvo_client/ssh_target.h"

namespace korvo_client::upload {

// The name an upload of `source` takes: its last normal component ("b" of "/a/b/" and of
// "/a/b/."); none for "/", a path ending in "..", or a name that is not UTF-8.
std::optional<std::string> entry_name(std::string_view source);

// Copies `source` into `destination_folder` on `host`; the uploaded entry's name. Errors are
// ready-to-show texts: "this file has no usable name", "{name} already exists", "couldn't pack
// {name}", "couldn't reach the host: {error}", "{name}: {error}", the remote complaint, or
// "couldn't upload {name}". A file whose local read fails part-way is removed again from the
// host. Blocks: run it on a worker thread.
std::expected<std::string, std::string> upload_path(const transport::SshTarget* host,
                                                    std::string_view source,
                                                    std::string_view destination_folder);

}  // namespace korvo_client::upload
