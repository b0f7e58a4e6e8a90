// tools/update_tool/update_tool.h — `korvo-update-tool`: runs the update engine's check, download
// or install against a release feed and prints the engine's texts, so that a feed, a signed
// archive or an install folder can be tried by hand. The key that verifies releases is the
// build's; a feed given here never relaxes the signature requirement. `daemon-check` and
// `daemon-install` do the same for the Dasko daemon at the build's pinned release (the
// environment's DASKO_UPDATE_RELEASE_BASE and DASKO_UPDATE_MANIFEST name other servers; the
// pin's digests still decide what is installed).
//   korvo-update-tool install --feed http://127.0.0.1:8000/m.json --root /opt/korvo
//   → "progress: 1048576/1048576", "downloaded: /tmp/korvo-update-Ab12Cd/korvo.tar.gz",
//     "installed: /opt/korvo/bin/korvo"
//   korvo-update-tool daemon-install
//   → "installed version: none", "update available: 0.14.3 (v0.14.3)",
//     "installed: /home/me/.local/bin/dasko"
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace korvo::tools::update {

// `args` without the program name; `public_key` verifies the releases (main passes the built-in
// key). Prints to `out` as the work goes, and failures (the engine's message) to `err`.
// Returns the exit code: 0 done (or up to date), 1 the engine failed, 2 a usage error.
int run(const std::vector<std::string>& args, std::string_view public_key, std::FILE* out,
        std::FILE* err);

}  // namespace korvo::tools::update
