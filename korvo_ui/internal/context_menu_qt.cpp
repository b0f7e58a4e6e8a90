// korvo_ui/internal/context_menu_qt.cpp — QMenu actions and colours for context menus.
#include "korvo_ui/internal/context_menu_qt.h"

#include "korvo_ui/svg.h"

#include <QtGui/QAction>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtWidgets/QMenu>

#include <cmath>

namespace korvo_ui::internal {
namespace {

// The side of a menu icon in logical pixels: the size the styles draw beside an item's label.
constexpr int kContextIconSide = 16;

// Qt reads a single "&" as the mark of a mnemonic; doubled, it shows as itself.
QString context_plain_label(const std::string& label) {
  // A label "Cut & Paste" becomes "Cut && Paste" and is shown with one ampersand.
  return QString::fromStdString(label).replace('&', QStringLiteral("&&"));
}

// The icon drawn in the menu's text colour at the screen's pixel ratio; a null icon when the
// document draws nothing.
QIcon context_icon(const QMenu& menu, const ContextIcon& svg) {
  if (!svg) return {};
  const qreal ratio = menu.devicePixelRatioF();
  // Counted in device pixels and rounded up: a ratio of 1.5 gives 24, a ratio of 1.1 gives 17.6
  // and so 18.
  const int side = static_cast<int>(std::ceil(kContextIconSide * ratio));
  // The tint is fixed into the pixels here, so the menu needs its palette before its actions are
  // made; a later palette change does not recolour the icon.
  const Hsla tint = Hsla::from_qcolor(menu.palette().color(QPalette::Active, QPalette::Text));
  QImage image = rasterize_svg(*svg, QSize(side, side), tint);
  if (image.isNull()) return {};
  // Marks the 24 pixels of a 1.5 screen as 16 logical ones; without it the image would count as 24
  // logical pixels wide.
  image.setDevicePixelRatio(ratio);
  return QIcon(QPixmap::fromImage(std::move(image)));
}

void set_context_icon(QMenu& menu, QAction& action, const ContextIcon& svg) {
  const QIcon icon = context_icon(menu, svg);
  if (!icon.isNull()) action.setIcon(icon);
}

}  // namespace

QPalette context_menu_palette(bool dark) {
  QPalette p;
  const QColor window = dark ? QColor(0x2b, 0x2b, 0x2e) : QColor(0xf6, 0xf6, 0xf6);
  const QColor text = dark ? QColor(0xe8, 0xe8, 0xea) : QColor(0x1c, 0x1c, 0x1e);
  const QColor muted = dark ? QColor(0x80, 0x80, 0x86) : QColor(0x9a, 0x9a, 0xa0);
  const QColor highlight = dark ? QColor(0x3a, 0x6e, 0xd8) : QColor(0x2f, 0x6f, 0xe0);
  // A palette keeps separate colours per group, so all three are filled; only the foreground
  // differs, muted when disabled.
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const QColor fg = g == QPalette::Disabled ? muted : text;
    p.setColor(g, QPalette::Window, window);
    p.setColor(g, QPalette::Base, window);
    p.setColor(g, QPalette::Button, window);
    p.setColor(g, QPalette::WindowText, fg);
    p.setColor(g, QPalette::Text, fg);
    p.setColor(g, QPalette::ButtonText, fg);
    p.setColor(g, QPalette::Highlight, highlight);
    p.setColor(g, QPalette::HighlightedText, QColor(Qt::white));
    // The factors are percentages: 105 takes the light window's 246 past 255, where it is capped
    // to white, while 102 gives about 251.
    p.setColor(g, QPalette::Light, window.lighter(dark ? 140 : 105));
    p.setColor(g, QPalette::Midlight, window.lighter(dark ? 120 : 102));
    p.setColor(g, QPalette::Mid, muted);
    p.setColor(g, QPalette::Dark, window.darker(dark ? 140 : 130));
    p.setColor(g, QPalette::Shadow, QColor(0, 0, 0));
  }
  return p;
}

void colour_context_menu(QMenu& menu, bool dark) {
  menu.setPalette(context_menu_palette(dark));
  // Submenus read this property to pick their own colours; on a menu where it was never set it
  // reads as false, which means light.
  menu.setProperty("context_menu_dark", dark);
}

QAction* context_menu_action(QMenu& menu, const ContextMenuEntry& entry,
                             const std::function<void(std::uint64_t)>& pick) {
  if (const auto* item = std::get_if<ContextItem>(&entry.kind)) {
    auto* action = new QAction(context_plain_label(item->label), &menu);
    // Only a checked item is made checkable, and that comes first because a mark shows only on a
    // checkable action.
    action->setCheckable(item->checked);
    action->setChecked(item->checked);
    set_context_icon(menu, *action, item->icon);
    // The lambda copies the callback and the tag, since both references may be gone when the user
    // chooses. With the action as context, the connection ends when the action is destroyed.
    QObject::connect(action, &QAction::triggered, action, [pick, tag = item->tag] { pick(tag); });
    return action;
  }
  if (const auto* sub = std::get_if<ContextSubmenu>(&entry.kind)) {
    auto* submenu = new QMenu(context_plain_label(sub->label), &menu);
    // Must precede the loop: the entries' icons take their tint from this palette, and nested
    // submenus read the property set here.
    colour_context_menu(*submenu, menu.property("context_menu_dark").toBool());
    for (const ContextMenuEntry& e : sub->entries) {
      submenu->addAction(context_menu_action(*submenu, e, pick));
    }
    // Tinted from the parent menu, because the icon is drawn in the parent's row.
    set_context_icon(menu, *submenu->menuAction(), sub->icon);
    return submenu->menuAction();
  }
  // Every kind other than an item or a submenu ends up here as a separator.
  auto* separator = new QAction(&menu);
  separator->setSeparator(true);
  return separator;
}

}  // namespace korvo_ui::internal
