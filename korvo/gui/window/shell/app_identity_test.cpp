// The application's identity and the bundled fonts as the panes see them (offscreen).
#include <QtGui/QFont>
#include <QtGui/QFontDatabase>
#include <QtGui/QFontInfo>
#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>

#include <gtest/gtest.h>

#include "korvo/gui/menubar/product_mark.h"
#include "korvo/gui/window/panes/pane_hit.h"
#include "korvo/platform/app_identity.h"
#include "korvo/platform/embedded_fonts.h"
#include "korvo/settings.h"

namespace korvo::gui {
namespace {

// Checks the fonts by what Qt resolves, not by what was asked for.
TEST(BundledFonts, RegisterArimoAndTheTerminalStandIn) {
  platform::load_embedded_fonts();
  const QStringList families = QFontDatabase::families();
  EXPECT_TRUE(families.contains("Arimo"));
  EXPECT_TRUE(families.contains("JetBrains Mono"));

  // QFont keeps the requested name, while QFontInfo reports the family really used, so this shows
  // that the terminal's family name leads to the bundled font.
  const QFontInfo terminal(QFont(platform::kTerminalFontFamily));
  EXPECT_EQ(terminal.family(), "JetBrains Mono");
  EXPECT_TRUE(terminal.fixedPitch());
  EXPECT_EQ(terminal_font_family(settings::Settings{}), "JetBrains Mono")
      << "the stored default reaches the stand-in, not the system's fixed font";

  QFont bold_italic("Arimo");
  bold_italic.setBold(true);
  bold_italic.setItalic(true);
  const QFontInfo resolved(bold_italic);
  EXPECT_EQ(resolved.family(), "Arimo");
  // The style name shows that a true Bold Italic face was matched rather than a slanted or
  // thickened regular one.
  EXPECT_EQ(resolved.styleName(), "Bold Italic");
}

// Damages two of the eight files and expects a single message that names both, with the rest still
// registered.
TEST(BundledFonts, ACorruptFontIsReportedOnceAndTheOthersStillLoad) {
  std::vector<platform::EmbeddedFont> fonts = platform::embedded_font_files();
  // Asserted because the lines below index into the list, up to element 5.
  ASSERT_EQ(fonts.size(), 8u);
  for (const auto& font : fonts) EXPECT_FALSE(font.data.isEmpty()) << font.file;
  // Two kinds of damage: text that was never a font, and a real font cut off after 64 bytes, which
  // still begins like a valid file.
  fonts[1].data = QByteArray("not a font at all");
  fonts[5].data.truncate(64);
  ::testing::internal::CaptureStderr();
  platform::load_embedded_fonts(fonts);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "korvo: could not load the bundled fonts: not a readable font: Arimo-Bold.ttf, "
            "JetBrainsMono-Bold.ttf\n");
  EXPECT_TRUE(QFontDatabase::families().contains("JetBrains Mono"));
}

// Sets the identity once and reads it back through Qt's application object.
TEST(AppIdentity, NamesTheApplicationAndGivesItTheProductMark) {
  platform::set_app_identity(menubar::product_mark_icon());
  EXPECT_EQ(QGuiApplication::applicationName(), "korvo");
  // The desktop file name must equal the bundle identifier; desktops use it to match a window to
  // its application entry.
  EXPECT_EQ(QGuiApplication::desktopFileName().toStdString(), platform::bundle_id());
  EXPECT_EQ(platform::bundle_id().size(), 13u);
  const QIcon icon = QGuiApplication::windowIcon();
  ASSERT_FALSE(icon.isNull());
  // The icon must offer both a small and a large size of its own, so that neither has to be scaled
  // from the other.
  EXPECT_TRUE(icon.availableSizes().contains(QSize(16, 16)));
  EXPECT_TRUE(icon.availableSizes().contains(QSize(256, 256)));
}

}  // namespace
}  // namespace korvo::gui
