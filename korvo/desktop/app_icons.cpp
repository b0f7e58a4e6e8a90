// korvo-app-icons OUT: the application icon in the icon theme's layout under OUT, drawn from the
// document the windows' icon comes from, so that a launcher and a window show the same mark:
//   OUT/hicolor/scalable/apps/<id>.svg and OUT/hicolor/<n>x<n>/apps/<id>.png for n in kSides.
// Runs at build time; exits 1 with the failing file named when a file cannot be written.
#include <QtGui/QImage>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <system_error>

#include "korvo/gui/menubar/product_mark.h"
#include "korvo/platform/app_identity.h"
#include "korvo_ui/svg.h"

namespace {

namespace fs = std::filesystem;

// The sizes desktops look up in the hicolor theme, from the panel's 16 to the 512 of app stores.
constexpr std::array kSides{16, 22, 24, 32, 48, 64, 128, 256, 512};

bool make_folder(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  return !ec;
}

bool write_svg(const fs::path& file, const std::string& document) {
  if (!make_folder(file.parent_path())) return false;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << document;
  return static_cast<bool>(out.flush());
}

bool write_png(const fs::path& file, const std::string& document, int side) {
  const auto bytes =
      std::span(reinterpret_cast<const std::uint8_t*>(document.data()), document.size());
  const QImage image = korvo_ui::rasterize_svg(bytes, QSize(side, side));
  if (image.isNull() || !make_folder(file.parent_path())) return false;
  return image.save(QString::fromStdString(file.string()), "PNG");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: korvo-app-icons OUT\n", stderr);
    return 2;
  }
  const fs::path theme = fs::path(argv[1]) / "hicolor";
  const std::string id = korvo::platform::bundle_id();
  const std::string document = korvo::gui::menubar::product_mark_icon_svg();

  const fs::path svg = theme / "scalable" / "apps" / (id + ".svg");
  if (!write_svg(svg, document)) {
    std::fprintf(stderr, "korvo-app-icons: cannot write %s\n", svg.c_str());
    return 1;
  }
  for (const int side : kSides) {
    const std::string size = std::to_string(side) + "x" + std::to_string(side);
    const fs::path png = theme / size / "apps" / (id + ".png");
    if (!write_png(png, document, side)) {
      std::fprintf(stderr, "korvo-app-icons: cannot write %s\n", png.c_str());
      return 1;
    }
  }
  return 0;
}
