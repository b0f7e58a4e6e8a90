// korvo/gui/mermaid/web/page_script.h — the text handed to the diagram page: the source as a JSON
// string of ASCII escapes (never spliced into script as it stands) and the renderer's settings,
// with every key a diagram's %%{init}%% could change listed as secure.
#pragma once

#include <QtCore/QString>

#include <cstdint>
#include <string_view>

#include "korvo/gui/mermaid/palette.h"

namespace korvo::gui::mermaid {

// A JSON string literal of `text` in printable ASCII: every other character, and " \ < > & '
// and /, as \uXXXX (UTF-16). Invalid UTF-8 becomes U+FFFD.
std::string json_ascii_string(std::string_view text);

// The settings object (JSON) for mermaid.initialize.
std::string renderer_config(const DiagramTheme& theme);

// The call that draws request `id`: korvoDraw(id, "source", {settings}).
QString draw_call(std::uint64_t id, std::string_view source, const DiagramTheme& theme);

}  // namespace korvo::gui::mermaid
