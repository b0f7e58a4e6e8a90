// tools/kit_gallery/gallery.cpp — option parsing, the page of sections, the shot and the window.
#include "tools/kit_gallery/gallery.h"

#include <QtWidgets/QApplication>

#include <charconv>
#include <cmath>
#include <ostream>

#include "korvo/gui/style/layout_widgets.h"
#include "korvo_ui/harness.h"
#include "korvo_ui/window_host.h"

namespace korvo::tools::kit_gallery {
namespace {

using gui::style::rgb;
using gui::style::to_hsla;
using korvo_ui::px;
using korvo_ui::rem;

// Printed after each parse error. The option names are repeated here by hand, so an option added
// to `parse_options` must be added here too.
constexpr char kUsage[] =
    "usage: korvo-kit-gallery [--ui-size N] [--theme dark|light] [--radius G] [--shot FILE]\n";
// The page's width and how many section columns it holds.
constexpr float kPageWidth = 1400;
constexpr int kColumns = 3;
// Far more than the page needs; the shot is cropped to the page's height.
constexpr float kLayoutHeight = 12000;
// Interface font sizes the gallery accepts (the settings allow 9..32).
constexpr float kMinUiSize = 5, kMaxUiSize = 48;
// Longer than the kit's slowest motion (a skeleton's 8.4 s pulse).
constexpr std::chrono::seconds kSettleTime{10};

// Accepts a word only if the whole of it is one finite number. `from_chars` ignores the locale, so
// the decimal sign is always a point, and it skips no leading spaces.
std::optional<float> parse_float(const std::string& word) {
  float v = 0;
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, v);
  // Each test stops a different word: "big" and the empty word fail with an error code, as does
  // "1e999", which is out of range; "12px" parses as 12 but leaves `ptr` before `end`; "nan" and
  // "inf" parse in full and are stopped by `isfinite`.
  if (ec != std::errc() || ptr != end || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Runs the section's `build`, so its demos are made anew each time the page is built. The corner
// radius comes from a shared setting and not from `cx`, so `make_context` must have run before.
korvo_ui::Element section_box(const GalleryContext& cx, const Section& s) {
  const auto& t = cx.theme;
  return korvo_ui::div()
      .flex()
      .flex_col()
      .gap(rem(0.75))
      .p(rem(0.75))
      .rounded(px(gui::style::corner_radius()))
      .bg(to_hsla(t.bg))
      .border_1()
      .border_color(to_hsla(t.border))
      .child(gui::style::section_title(t, s.title, cx.sizes.second))
      .child(s.build(cx));
}

}  // namespace

// Reads from left to right and stops at the first word it refuses. No words at all give the
// defaults, and an option given twice keeps its last value.
std::expected<Options, std::string> parse_options(const std::vector<std::string>& args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    // Takes the next word and moves `i` onto it, so that the loop does not read it again as an
    // option. The word is taken whatever it is: in "--shot --theme" the file is named "--theme".
    // At the end of the list it returns nothing and leaves `i` alone.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    if (word == "--ui-size") {
      auto v = value();
      if (!v) return std::unexpected("--ui-size needs a number");
      auto n = parse_float(*v);
      if (!n || *n < kMinUiSize || *n > kMaxUiSize) {
        // The limits appear here as text, so this message must follow `kMinUiSize` and
        // `kMaxUiSize`. Both ends are accepted.
        return std::unexpected("--ui-size takes a size from 5 to 48, not \"" + *v + "\"");
      }
      o.ui_size = *n;
    } else if (word == "--theme") {
      auto v = value();
      if (!v) return std::unexpected("--theme needs dark or light");
      if (*v != "dark" && *v != "light") {
        return std::unexpected("--theme takes dark or light, not \"" + *v + "\"");
      }
      o.light = *v == "light";
    } else if (word == "--radius") {
      auto v = value();
      if (!v) return std::unexpected("--radius needs a number");
      auto n = parse_float(*v);
      if (!n) return std::unexpected("--radius takes a number, not \"" + *v + "\"");
      o.radius = *n;
    } else if (word == "--shot") {
      auto v = value();
      // An empty name is refused here; whether the file can be written shows later, when `run`
      // saves the image.
      if (!v || v->empty()) return std::unexpected("--shot needs a file");
      o.shot = std::filesystem::path(*v);
    } else {
      // A value must be a word of its own, so "--size=13" and "--theme=light" both end here.
      return std::unexpected("unrecognized argument: \"" + word + "\"");
    }
  }
  return o;
}

gui::style::Theme light_theme() {
  // Starts from the default theme, so a colour that is not set below keeps its default value.
  gui::style::Theme t = gui::style::default_theme();
  t.window_bg = rgb(0xF4F4F6);
  t.bg = rgb(0xFFFFFF);
  t.sidebar_bg = rgb(0xF7F7F9);
  t.fg = rgb(0x1F2330);
  t.panel = rgb(0xE9E9EE);
  t.panel_dim = rgb(0xF1F1F4);
  t.panel_alt = rgb(0xECECF0);
  t.border = rgb(0xC9C9D2, 0.8f);
  t.border_strong = rgb(0x6E6E7A);
  t.accent = rgb(0x2F6FE0);
  t.branch = rgb(0x7B4FD0);
  t.muted = rgb(0x6B6B78);
  t.panel_fg = rgb(0x16181F);
  t.selection_bg = rgb(0xC9DBFA);
  t.selection_fg = rgb(0x000000);
  t.ok = rgb(0x1E9E4A);
  t.alert = rgb(0xD6334A);
  return t;
}

GalleryContext make_context(const Options& options) {
  GalleryContext cx;
  cx.theme = options.light ? light_theme() : gui::style::default_theme();
  cx.appearance.font_family = gui::style::system_ui_family();
  cx.appearance.ui_font_size = options.ui_size;
  // Must follow the two lines above: the scale is computed from `cx.appearance`, and an earlier
  // call would miss the chosen font size.
  cx.sizes = gui::style::text_scale(cx.appearance);
  // The radius is not part of the context. It is set for the whole program, so a second context
  // with another radius also changes pages built from the first.
  gui::style::set_corner_radius(options.radius, false);
  return cx;
}

korvo_ui::Element demo(const GalleryContext& cx, std::string caption, korvo_ui::Element content) {
  return korvo_ui::div()
      .flex()
      .flex_col()
      .gap(px(4))
      .child(korvo_ui::text(std::move(caption))
                 .text_size(px(cx.sizes.fifth))
                 .text_color(to_hsla(cx.theme.muted)))
      .child(std::move(content));
}

korvo_ui::Element demo_row(std::vector<korvo_ui::Element> items) {
  return korvo_ui::div().flex().flex_row().items_center().gap(rem(0.75)).children(std::move(items));
}

korvo_ui::Element gallery_page(const GalleryContext& cx) {
  std::vector<korvo_ui::Element> columns;
  for (int i = 0; i < kColumns; ++i) {
    // `flex_1` shares the width equally. Without the zero minimum, a column could not become
    // narrower than its content, and one wide demo would squeeze the others.
    columns.push_back(korvo_ui::div().flex().flex_col().flex_1().min_w(px(0)).gap(rem(1)));
  }
  const std::vector<Section> sections = all_sections();
  for (std::size_t i = 0; i < sections.size(); ++i) {
    // Deals the sections out in turn: 0, 3 and 6 go to the first column, 1, 4 and 7 to the second.
    // Heights play no part, so the order of the list decides how even the columns are.
    columns[i % kColumns].child(section_box(cx, sections[i]));
  }
  // `render_shot` finds the page by this id to measure it. The font, size and colour set here are
  // the defaults for text inside that sets none of its own.
  return korvo_ui::div()
      .id("kit-gallery-page")
      .flex()
      .flex_row()
      .items_start()
      .gap(rem(1))
      .p(rem(1))
      .w(px(kPageWidth))
      .bg(to_hsla(cx.theme.window_bg))
      .font_family(gui::style::system_font_name(cx.appearance).family)
      .text_size(px(cx.appearance.ui_font_size))
      .text_color(to_hsla(cx.theme.fg))
      .children(std::move(columns));
}

QImage render_shot(const GalleryContext& cx) {
  korvo_ui::TestWindow t(QSizeF(kPageWidth, kLayoutHeight));
  // The page sits in a column at its content's height, so its bounds give the shot's height.
  t.set_root_render([&cx](korvo_ui::Window&) {
    return korvo_ui::div().flex().flex_col().items_start().child(gallery_page(cx));
  });
  // The first draw does the layout; before it there are no bounds to read.
  t.draw();
  const auto page = t.bounds("kit-gallery-page");
  // Rounds up so that a last partial pixel row is kept: a bottom at 2310.4 gives 2311. If the page
  // is not found, the full layout height is used.
  const double height = page ? std::ceil(page->bottom()) : kLayoutHeight;
  t.window().resize(QSizeF(kPageWidth, std::min<double>(height, kLayoutHeight)));
  // Past every entry fade and loading pulse, so the shot shows each builder at rest.
  t.advance(kSettleTime);
  return t.render_image(1.0, to_hsla(cx.theme.window_bg).to_qcolor());
}

// Returns 0 after writing a shot, 1 if the image could not be made or saved, and 2 for bad
// arguments; in window mode, the status is that of the event loop.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  auto options = parse_options(args);
  if (!options) {
    err << "korvo-kit-gallery: " << options.error() << "\n" << kUsage;
    return 2;
  }
  const GalleryContext cx = make_context(*options);
  // This branch returns before the window host is created, so a shot opens no window.
  if (options->shot) {
    const QImage image = render_shot(cx);
    // The format is fixed, so the file is a PNG whatever its extension.
    if (image.isNull() || !image.save(QString::fromStdString(options->shot->string()), "PNG")) {
      err << "korvo-kit-gallery: cannot write " << options->shot->string() << "\n";
      return 1;
    }
    out << "wrote " << options->shot->string() << " (" << image.width() << " × " << image.height()
        << ")\n";
    return 0;
  }
  korvo_ui::App app;
  korvo_ui::WindowHost host(app, QSize(static_cast<int>(kPageWidth), 900));
  host.window().set_title("korvo kit gallery");
  // The lambda keeps a reference to `cx`, which stays valid because `run` does not return before
  // the event loop ends. The page is taller than the window can be, so it sits in a scrolling box
  // whose background also fills the space beside it.
  host.window().set_root_render([&cx](korvo_ui::Window&) {
    return korvo_ui::div()
        .id("kit-gallery-scroll")
        .size_full()
        .overflow_y_scroll()
        .bg(to_hsla(cx.theme.window_bg))
        .child(gallery_page(cx));
  });
  host.show();
  return QApplication::exec();
}

}  // namespace korvo::tools::kit_gallery
