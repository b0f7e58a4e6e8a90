/*
 * Draws the pending inline dialog as a card centred on a dimmed backdrop. confirm_lines picks a
 * lines_of overload by the dialog's kind at compile time: a kind that has one gets a subject,
 * warnings and a key hint, and a kind without one gets the shared text field. Mouse presses travel
 * from the card to the backdrop, so the card stops them and the backdrop clears v.menu_prompt. The
 * answer itself is not carried out here; the hint only names the keys.
 */
#include "korvo/gui/window/dialogs/confirm_prompt.h"

#include <algorithm>

#include <fmt/format.h>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/motion.h"
#include "korvo/gui/text_input/field_render.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::MouseButton;
using korvo_ui::px;
using style::to_hsla;

// Floor for the sizes derived from the font setting: at a ui_font_size of 9 the small text would
// be 7, and is drawn at 8.
constexpr float kMinTextSize = 8;

// An empty path gives no subject, so the card leaves the row out instead of drawing a blank one.
std::optional<std::string> subject_of(const std::filesystem::path& path) {
  if (path.empty()) return std::nullopt;
  return path.string();
}

ConfirmLines lines_of(const SaveChanges& k) {
  return {subject_of(k.path), {"Your changes to this file are not saved."},
          "⏎ Save · D Don't Save · Esc Cancel"};
}
ConfirmLines lines_of(const DeleteEntry& k) {
  return {subject_of(k.path),
          {k.folder ? "Deletes the folder and everything in it. This can't be undone."
                    : "Deletes the file. This can't be undone."},
          "⏎ Delete · Esc Cancel"};
}
// The subject is the ready-made detail text, such as "pid 42 · node server.js", or nothing when
// that is empty.
ConfirmLines lines_of(const KillProcess& k) {
  std::optional<std::string> subject;
  if (!k.detail.empty()) subject = k.detail;
  return {subject, {"Stops the process. Anything it hasn't saved is lost."}, "⏎ Kill · Esc Cancel"};
}
ConfirmLines lines_of(const DiscardChanges& k) {
  return {subject_of(k.path),
          {k.tracked ? "Reverts the file to its staged state. Your edits are lost for good."
                     : "Deletes the file, which Git has no copy of. This can't be undone."},
          "⏎ Discard · Esc Cancel"};
}
// The warnings grow with what is at stake. In use by "pi" and changed gives three lines: the user,
// the changes, and that it can't be undone. Only one of the two gives two lines, and neither gives
// the single line about removing the checkout.
ConfirmLines lines_of(const DeleteWorktree& k) {
  ConfirmLines lines{subject_of(k.path), {}, "⏎ Delete · Esc Cancel"};
  if (k.in_use) lines.warnings.push_back("Still in use: " + *k.in_use + ". Deleting stops it.");
  if (k.changed) {
    lines.warnings.push_back("It has uncommitted or untracked changes that will be lost.");
  }
  if (k.in_use || k.changed) {
    lines.warnings.push_back("This can't be undone.");
    lines.hint = "⏎ Delete anyway · Esc Cancel";
  } else {
    lines.warnings.push_back("Removes the checkout and its files. This can't be undone.");
  }
  return lines;
}

// Left and right presses act alike on the prompt: both dismiss from the backdrop, neither
// passes through the card.
template <class F>
Element on_left_and_right(Element e, F f) {
  // The handler is copied into both registrations, so F must be copyable.
  return std::move(e).on_mouse_down(MouseButton::Left, f).on_mouse_down(MouseButton::Right, f);
}

// Takes a weak handle because the handler may outlive the view; once the view is gone the press
// does nothing.
void dismiss(const korvo_ui::WeakEntity<KorvoView>& self) {
  auto view = self.upgrade();
  if (!view) return;
  view->update([](KorvoView& v, korvo_ui::Context& cx) {
    v.menu_prompt.reset();
    cx.notify();
  });
}

}  // namespace

std::optional<ConfirmLines> confirm_lines(const DialogKind& kind) {
  return std::visit(
      [](const auto& k) -> std::optional<ConfirmLines> {
        // Tests whether an overload accepts this kind, so a new confirmation needs only its own
        // lines_of. Declare it above this function: argument-dependent lookup does not search the
        // unnamed namespace, and an overload further down would be missed without an error,
        // turning the confirmation into a text prompt.
        if constexpr (requires { lines_of(k); }) {
          return lines_of(k);
        } else {
          return std::nullopt;
        }
      },
      kind);
}

Element render_confirm_prompt(const KorvoView& v, korvo_ui::Window& window) {
  const InlineDialog& prompt = *v.menu_prompt;
  const style::Theme& theme = v.theme;
  const float size = v.settings.ui_font_size;
  const float small = std::max(size - 2, kMinTextSize);
  const auto muted = to_hsla(theme.muted);
  const auto alert = to_hsla(theme.alert);

  Element card = div()
                     .id("korvo-menu-prompt-card")
                     .w(px(kPromptCardWidth))
                     .flex()
                     .flex_col()
                     .gap(px(8))
                     .p(px(12))
                     .rounded(px(style::corner_radius()))
                     .bg(to_hsla(theme.sidebar_bg))
                     .border_1()
                     .border_color(to_hsla(theme.border));
  // child() adds to the card in place, so the order of these calls is the order of the rows from
  // top to bottom.
  card.child(style::section_title(theme, prompt.title, std::max(size + 2, kMinTextSize))
                 .id("korvo-menu-prompt-title"));
  if (!prompt.message.empty()) {
    card.child(div()
                   .id("korvo-menu-prompt-message")
                   .text_size(px(small))
                   .text_color(muted)
                   .child(prompt.message));
  }
  if (auto lines = confirm_lines(prompt.kind)) {
    if (lines->subject) {
      card.child(div()
                     .id("korvo-menu-prompt-subject")
                     .font_family(v.settings.terminal_font)
                     .text_size(px(small))
                     .text_color(muted)
                     .truncate()
                     .child(*lines->subject));
    }
    for (std::size_t i = 0; i < lines->warnings.size(); ++i) {
      card.child(div()
                     .id(fmt::format("korvo-menu-prompt-warning-{}", i))
                     .text_size(px(size))
                     .text_color(alert)
                     .child(lines->warnings[i]));
    }
    card.child(div()
                   .id("korvo-menu-prompt-hint")
                   .text_size(px(small))
                   .text_color(muted)
                   .child(lines->hint));
  } else {
    // The field belongs to the view and is shared by the text kinds, so what was typed survives a
    // redraw.
    card.child(div().id("korvo-menu-prompt-input").child(
        text_input::render_text_input(v.fields.dialog, window)));
  }
  card = on_left_and_right(std::move(card),
                           [](const korvo_ui::MouseDownEvent&, korvo_ui::EventContext& cx) {
                             // Without this a press inside the card would go on to the backdrop's
                             // handler and dismiss the prompt.
                             cx.stop_propagation();
                           });

  Element backdrop = div()
                         .id("korvo-menu-prompt")
                         .size_full()
                         .flex()
                         .items_center()
                         .justify_center()
                         .bg(to_hsla(theme.window_bg.with_alpha_scaled(kPromptBackdropAlpha)))
                         .child(std::move(card));
  backdrop = on_left_and_right(
      std::move(backdrop),
      [self = v.self](const korvo_ui::MouseDownEvent&, korvo_ui::EventContext&) {
        dismiss(self);
      });
  // Absolute with zero insets stretches the layer over its parent, so that the full-size backdrop
  // catches presses anywhere outside the card.
  return korvo_ui::deferred(style::animated_fade("korvo-menu-prompt-enter", std::move(backdrop)),
                            kPromptLayer)
      .absolute()
      .inset(px(0));
}

}  // namespace korvo::gui
