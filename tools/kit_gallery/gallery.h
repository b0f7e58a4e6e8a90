// tools/kit_gallery/gallery.h — korvo-kit-gallery: a page that shows every builder of the widget
// kit in its states at a chosen interface font size, theme and corner radius, in a window or
// rendered to a PNG without a display (--shot). The page is a list of sections (sections.cpp);
// each section is one function in the file of its builder family.
//   korvo-kit-gallery --ui-size 13 --theme light --radius 0 --shot kit.png
#pragma once

#include <QtGui/QImage>

#include <expected>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/input_view.h"
#include "korvo/gui/style/text_scale.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"

namespace korvo::tools::kit_gallery {

// What the command line chose.
struct Options {
  float ui_size = 13;
  bool light = false;
  float radius = gui::style::kDefaultCornerRadius;
  std::optional<std::filesystem::path> shot;
};

// The words after the program name; an error text names the offending word.
std::expected<Options, std::string> parse_options(const std::vector<std::string>& args);

// What every section builds with.
struct GalleryContext {
  gui::style::Theme theme;
  gui::style::Appearance appearance;
  gui::style::TextScale sizes;
};
GalleryContext make_context(const Options& options);

// A light theme for looking at the kit on a bright background (the program's theme catalogue
// belongs to its settings pages; this is only the gallery's).
gui::style::Theme light_theme();

// One section of the page: a title and the demos it shows.
struct Section {
  std::string title;
  korvo_ui::Element (*build)(const GalleryContext&);
};
std::vector<Section> all_sections();

// A demo line of a section: a caption in `muted` over `content`.
korvo_ui::Element demo(const GalleryContext& cx, std::string caption, korvo_ui::Element content);
// A row of demos side by side (it does not wrap: keep rows short).
korvo_ui::Element demo_row(std::vector<korvo_ui::Element> items);
template <class... E>
korvo_ui::Element demo_row(korvo_ui::Element first, E&&... rest) {
  std::vector<korvo_ui::Element> items;
  items.push_back(std::move(first));
  (items.push_back(std::forward<E>(rest)), ...);
  return demo_row(std::move(items));
}

// A stand-in for the text input: shows `text` as a plain text element.
class StandInInput final : public gui::style::InputView {
 public:
  explicit StandInInput(std::string text) : text_(std::move(text)) {}
  korvo_ui::Element element() override { return korvo_ui::text(text_).truncate(); }

 private:
  std::string text_;
};

// The whole page ("kit-gallery-page"), sections in columns.
korvo_ui::Element gallery_page(const GalleryContext& cx);

// Lays the page out at the gallery's width, then renders it at the page's own height.
QImage render_shot(const GalleryContext& cx);

// The program: parses, then shows the window or writes the shot. Returns the exit status.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace korvo::tools::kit_gallery
