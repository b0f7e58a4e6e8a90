// korvo/platform/embedded_fonts.h — the fonts that ship inside the program, registered with the
// application's font database before the first window: Arimo (the interface font) in four
// styles, and JetBrains Mono in four, which stands in for the terminal font "Ioskeley Mono Term"
// through a font substitution, so the stored setting keeps its value. UI thread.
//   load_embedded_fonts();  // on failure: one line on standard error, the system's fonts serve
#pragma once

#include <QtCore/QByteArray>

#include <expected>
#include <span>
#include <string>
#include <vector>

namespace korvo::platform {

// The family name the default settings give the terminal, and the face that stands in for it.
inline constexpr char kTerminalFontFamily[] = "Ioskeley Mono Term";
inline constexpr char kTerminalFontStandIn[] = "JetBrains Mono";

struct EmbeddedFont {
  std::string file;  // its file name, for the error text
  QByteArray data;
};

// The eight font files carried in the program's resources, in registration order.
std::vector<EmbeddedFont> embedded_font_files();

// Registers every font; an error names each file the font database refused. The substitution
// for the terminal family is added once its stand-in registered.
std::expected<void, std::string> register_fonts(std::span<const EmbeddedFont> fonts);

// Registers `fonts` (the embedded ones by default); a failure prints
// "korvo: could not load the bundled fonts: {error}" once to standard error.
void load_embedded_fonts();
void load_embedded_fonts(std::span<const EmbeddedFont> fonts);

}  // namespace korvo::platform
