// tools/tolka_json/tolka_json.h — `tolka-json RECORD [--stored]`: reads one named tolka record
// from the input and writes its canonical JSON, or the refusal, so the reading rules can be tried
// from outside. Without --stored the input is read as a peer's reply (parsed whole first, so a
// repeated key keeps its last value); with it, as text this client stored (a repeated key refuses).
//   echo '{"id":7,"role":"user","text":"hi"}' | tolka-json TranscriptItem
#pragma once

#include <ostream>
#include <string_view>
#include <vector>

namespace tolka_json {

// Exit status: 0 when the record read (its JSON on `out`), 1 when it was refused (the refusal on
// `err`), 2 for a usage error.
int run(const std::vector<std::string_view>& args, std::string_view input, std::ostream& out,
        std::ostream& err);

}  // namespace tolka_json
