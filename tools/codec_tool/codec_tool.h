// tools/codec_tool/codec_tool.h — the logic of `korvo-codec-tool`, a developer's look at the
// session protocol's bytes: what a captured ServerMessage payload decodes to (and how fast), and
// the encoded bytes of the fixed client messages the daemon expects.
//   korvo-codec-tool decode frame.bin --protocol 18 --repeat 1000
//   korvo-codec-tool encode
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "korvo_client/server_message.h"

namespace codec_tool {

// Runs the tool on its arguments (without the program name). Results go to `out`, complaints
// and usage to `err`. Returns the exit status: 0 on success, 1 when the payload does not decode,
// 2 on bad usage or a file that cannot be read.
int run(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

// The lines `decode` prints for one message: its variant name and, for full frames, width,
// height, cell count, cursor and the first row's text.
std::string describe(const korvo_client::ServerMessage& msg);

}  // namespace codec_tool
