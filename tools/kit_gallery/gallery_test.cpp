// tools/kit_gallery/gallery_test.cpp — korvo-kit-gallery: its options, the page with every
// builder's id, and the PNG that --shot writes without a display.
#include "tools/kit_gallery/gallery.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "korvo_ui/harness.h"

namespace korvo::tools::kit_gallery {
namespace {

TEST(GalleryOptions, ReadsEachOptionAndNamesTheWordItRefuses) {
  // Each refused case has the full error text, so a change of wording in `parse_options` must be
  // made here as well.
  const struct {
    std::vector<std::string> args;
    std::string error;  // empty: accepted
  } kCases[] = {
      {{}, ""},
      {{"--ui-size", "20", "--theme", "light", "--radius", "0", "--shot", "a.png"}, ""},
      {{"--ui-size", "9.5"}, ""},
      {{"--ui-size"}, "--ui-size needs a number"},
      {{"--ui-size", "big"}, "--ui-size takes a size from 5 to 48, not \"big\""},
      {{"--ui-size", "200"}, "--ui-size takes a size from 5 to 48, not \"200\""},
      {{"--ui-size", "nan"}, "--ui-size takes a size from 5 to 48, not \"nan\""},
      {{"--theme", "blue"}, "--theme takes dark or light, not \"blue\""},
      {{"--radius", "1e999"}, "--radius takes a number, not \"1e999\""},
      {{"--shot"}, "--shot needs a file"},
      {{"--shot", ""}, "--shot needs a file"},
      {{"--size=13"}, "unrecognized argument: \"--size=13\""},
  };
  for (const auto& c : kCases) {
    // Names the case in a failure message. The empty list has no first word to read, hence the
    // substitute.
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
    auto o = parse_options(c.args);
    if (c.error.empty()) {
      EXPECT_TRUE(o.has_value()) << (o ? "" : o.error());
    } else {
      // Must be an ASSERT: reading `error()` from a result that holds a value is undefined, so the
      // test has to stop before the next line.
      ASSERT_FALSE(o.has_value());
      EXPECT_EQ(o.error(), c.error);
    }
  }
  // The table checks acceptance and error texts; this part checks that the values arrive. Size,
  // theme and shot differ from their defaults (13, dark, none), so an option that was read but not
  // stored would show.
  auto o =
      parse_options({"--ui-size", "20", "--theme", "light", "--radius", "0", "--shot", "a.png"});
  ASSERT_TRUE(o.has_value());
  EXPECT_EQ(o->ui_size, 20);
  EXPECT_TRUE(o->light);
  EXPECT_EQ(o->radius, 0);
  EXPECT_EQ(o->shot, std::filesystem::path("a.png"));
}

TEST(GalleryPage, ShowsEveryBuilderUnderItsId) {
  Options options;
  const GalleryContext cx = make_context(options);
  // The width repeats the page width, which is private to gallery.cpp.
  korvo_ui::TestWindow t(QSizeF(1400, 4000));
  t.set_root_render([&](korvo_ui::Window&) { return gallery_page(cx); });
  t.draw();
  for (const char* id : {"kit-gallery-page",
                         "pg-primary",
                         "pg-secondary",
                         "pg-ghost",
                         "pg-danger",
                         "pg-primary-disabled",
                         "pg-toolbar",
                         "pg-toolbar-menu",
                         "pg-square-danger",
                         "pg-bordered-box",
                         "pg-meter",
                         "pg-card-selected",
                         "pg-card-selected-outline",
                         "korvo-state-dot",
                         "korvo-state-badge",
                         "pg-toast-info",
                         "pg-toast-success",
                         "pg-toast-error",
                         "playground-skeleton-title",
                         "playground-skeleton-line",
                         "pg-skeleton-lines-2",
                         "pg-switch",
                         "pg-switch-on",
                         "pg-input-bare"}) {
    // EXPECT lets the loop go on, so one run lists all the missing ids.
    EXPECT_TRUE(t.bounds(id).has_value()) << id;
  }
}

// Runs the built program as a child process, so argument handling, exit status and the written
// file are tested together.
TEST(GalleryShot, WritesAPngOfThePageWithoutADisplay) {
  // Removes the directory and the image in it when the test ends.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string png = dir.filePath("kit.png").toStdString();
  // Appended piece by piece: g++ 12 reports a false bounds warning for chained + here.
  std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY '";
  // The build must define this macro as a string literal holding the program's path. The single
  // quotes around it let the path contain spaces.
  command += KIT_GALLERY_PATH;
  command += "' --ui-size 13 --shot '";
  command += png;
  command += "' > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const QImage image(QString::fromStdString(png));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), 1400);
  EXPECT_GT(image.height(), 600);
  // Painted, not blank: the page's background and some lighter pixels of its contents.
  const QColor corner = image.pixelColor(2, 2);
  int different = 0;
  for (int y = 0; y < image.height(); y += 7) {
    // Samples every 7th pixel both ways; each comparison adds 0 or 1. A width of 1400 gives 200
    // samples a row, and 601 rows of pixels give 86 sampled rows, so 17200 samples in all, of
    // which over 1000 must differ.
    for (int x = 0; x < image.width(); x += 7) different += image.pixelColor(x, y) != corner;
  }
  EXPECT_GT(different, 1000);

  std::string bad = "'";
  bad += KIT_GALLERY_PATH;
  bad += "' --theme blue > /dev/null 2>&1";
  const int status = std::system(bad.c_str());
  // `system` returns a wait status, not the exit code itself, so the code has to be extracted
  // before it is compared with 2.
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
}  // namespace korvo::tools::kit_gallery
