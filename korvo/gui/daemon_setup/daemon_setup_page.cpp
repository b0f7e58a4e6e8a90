/*
 * Builds the centred page shown while the daemon is missing: an icon, a title with its subtitle,
 * and below them either a progress line or a row of buttons. render_daemon_setup_page picks the
 * text and the lower part from the phase in its inputs and keeps nothing between calls, so a new
 * phase shows only once the page is built again. Two of the buttons hand a command to the sink in
 * the inputs, while the third opens the browser directly.
 */
#include "korvo/gui/daemon_setup/daemon_setup_page.h"

#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/text_scale.h"

namespace korvo::gui::daemon_setup {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::to_hsla;
using State = SetupPhase;

constexpr float kIconSize = 32;
constexpr float kButtonHeight = 28;
constexpr float kButtonPadding = 12;

// Both pointers refer to string literals, so a Header can be returned and copied without owning
// its text.
struct Header {
  const char* title;
  const char* subtitle;
};

// Installing and Starting share one text, so the title and subtitle stay still when the phase
// moves from one to the other and only the status line changes.
Header header_for(State state) {
  switch (state) {
    case State::Installing:
    case State::Starting:
      return {"Setting up korvo",
              "korvo runs your terminals and agents on the Dasko daemon. Getting it ready takes "
              "a few seconds."};
    case State::Failed:
      return {"korvo couldn't finish setting up",
              "korvo needs the Dasko daemon and couldn't download it. Check your connection and "
              "try again."};
    // Leaves the switch for the return below, which also gives a value outside the enumerators a
    // valid header.
    case State::NotInstalled:
      break;
  }
  return {"Dasko is not installed",
          "korvo is a client for the Dasko daemon. Install Dasko to start workspaces and agents."};
}

// The sink is copied into the handler because a click comes after the SetupInputs of this drawing
// may be gone. An empty sink would throw std::bad_function_call on the click.
auto send(const SetupInputs& in, SetupCommand command) {
  return [on = in.on, command](const korvo_ui::ClickEvent&, korvo_ui::EventContext& ecx) {
    on(command, ecx);
  };
}

// The ids stay fixed while two labels follow the phase and the checking flag. The flag changes the
// label only: the button stays enabled, and a click during a check still sends RecheckPressed.
Element buttons(const SetupInputs& in, float size) {
  const bool failed = in.phase == State::Failed;
  auto button = [&](const char* id, const char* label, style::ButtonKind kind) {
    return style::text_button(id, label, kind, in.theme, true, size, kButtonHeight, kButtonPadding);
  };
  return div()
      .id("korvo-dasko-setup-buttons")
      .flex()
      .flex_row()
      .gap(px(8))
      .child(button("korvo-install-dasko", failed ? "Try again" : "Install Dasko",
                    style::ButtonKind::Primary)
                 .on_click(send(in, InstallPressed{})))
      .child(button("korvo-recheck-dasko", in.checking ? "Checking…" : "Check again",
                    style::ButtonKind::Secondary)
                 .on_click(send(in, RecheckPressed{})))
      .child(button("korvo-install-dasko-manually", "Install manually", style::ButtonKind::Ghost)
                 .on_click([](const korvo_ui::ClickEvent&, korvo_ui::EventContext&) {
                   // Needs nothing from the inputs: SetupCommand has no alternative for this, so
                   // the window is not told.
                   QDesktopServices::openUrl(QUrl(QString::fromUtf8(kDaskoDownloadPage)));
                 }));
}

}  // namespace

Element render_daemon_setup_page(const SetupInputs& in) {
  const style::Theme& t = in.theme;
  const style::TextScale sizes = style::text_scale_for(in.ui_size);
  const State state = in.phase;
  const Header header = header_for(state);
  // The text column is limited to 30 times the third text size, so its line length follows the
  // interface font: a size of 12 would give 360 pixels.
  Element page = div()
                     .id("korvo-dasko-setup")
                     .size_full()
                     .flex()
                     .flex_col()
                     .items_center()
                     .justify_center()
                     .gap(px(16))
                     .child(style::icon("server").size(px(kIconSize)).text_color(to_hsla(t.muted)))
                     .child(div()
                                .flex()
                                .flex_col()
                                .items_center()
                                .gap(px(6))
                                .max_w(px(sizes.third * 30))
                                .child(style::section_title(t, header.title, sizes.first)
                                           .id("korvo-dasko-setup-title"))
                                .child(div()
                                           .id("korvo-dasko-setup-subtitle")
                                           .text_center()
                                           .text_size(px(sizes.third))
                                           .text_color(to_hsla(t.muted))
                                           .child(header.subtitle)));
  // The buttons are left out in these two phases, so the page offers no second install while one
  // is under way.
  if (state == State::Installing || state == State::Starting) {
    page.child(div()
                   .id("korvo-dasko-setup-status")
                   .flex()
                   .items_center()
                   .gap(px(8))
                   .child(style::status_dot(t.accent, 8))
                   .child(div()
                              .text_size(px(sizes.third))
                              .child(state == State::Installing ? "Installing Dasko…"
                                                                : "Starting Dasko…")));
  } else {
    page.child(buttons(in, sizes.third));
  }
  return page;
}

}  // namespace korvo::gui::daemon_setup
