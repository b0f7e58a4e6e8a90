#include "korvo/platform/embedded_fonts.h"

#include <QtCore/QResource>
#include <QtGui/QFont>
#include <QtGui/QFontDatabase>

#include <array>
#include <cstdio>

#include "korvo/platform/internal/app_assets.h"

// The resources live in a static library: nothing would pull them in unless asked by name.
static void korvo_register_app_assets() { Q_INIT_RESOURCE(korvo_app_assets); }

namespace korvo::platform {

void internal::ensure_app_assets() {
  static const bool registered = (korvo_register_app_assets(), true);
  (void)registered;
}

namespace {

constexpr char kFontResourcePrefix[] = ":/korvo/fonts/";
constexpr std::array kEmbeddedFontFiles{
    "Arimo-Regular.ttf",         "Arimo-Bold.ttf",
    "Arimo-Italic.ttf",          "Arimo-BoldItalic.ttf",
    "JetBrainsMono-Regular.ttf", "JetBrainsMono-Bold.ttf",
    "JetBrainsMono-Italic.ttf",  "JetBrainsMono-BoldItalic.ttf",
};

}  // namespace

std::vector<EmbeddedFont> embedded_font_files() {
  internal::ensure_app_assets();
  std::vector<EmbeddedFont> fonts;
  for (const char* name : kEmbeddedFontFiles) {
    const QResource resource(QString(kFontResourcePrefix) + name);
    // The glyph tables are stored as they are: the font database reads them where the program
    // holds them, instead of from a copy of several megabytes made while the first window waits.
    // A resource that is missing registers as an empty font and is reported as such.
    QByteArray data;
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression) {
      data = QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()),
                                     static_cast<qsizetype>(resource.size()));
    } else if (resource.isValid()) {
      data = resource.uncompressedData();
    }
    fonts.push_back({name, std::move(data)});
  }
  return fonts;
}

std::expected<void, std::string> register_fonts(std::span<const EmbeddedFont> fonts) {
  std::string refused;
  bool stand_in = false;
  for (const EmbeddedFont& font : fonts) {
    const int id = QFontDatabase::addApplicationFontFromData(font.data);
    if (id < 0) {
      refused += (refused.empty() ? "" : ", ") + font.file;
      continue;
    }
    if (QFontDatabase::applicationFontFamilies(id).contains(kTerminalFontStandIn)) stand_in = true;
  }
  if (stand_in && !QFont::substitutes(kTerminalFontFamily).contains(kTerminalFontStandIn)) {
    QFont::insertSubstitution(kTerminalFontFamily, kTerminalFontStandIn);
  }
  if (!refused.empty()) return std::unexpected("not a readable font: " + refused);
  return {};
}

void load_embedded_fonts() { load_embedded_fonts(embedded_font_files()); }

void load_embedded_fonts(std::span<const EmbeddedFont> fonts) {
  if (auto loaded = register_fonts(fonts); !loaded) {
    std::fprintf(stderr, "korvo: could not load the bundled fonts: %s\n", loaded.error().c_str());
  }
}

}  // namespace korvo::platform
