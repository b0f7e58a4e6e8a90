/*
 * Turns a model into a new QMenu with agents first, then pinned workspaces, then the fixed
 * commands. Each item that can be chosen stores its pick as text in the action's data, and
 * triggering it hands that data to the caller's callback. pick_of reads the data back into a pick,
 * so the menu itself knows nothing of who receives it.
 */
#include "korvo/gui/menubar/status_menu.h"

#include <QtGui/QPainter>
#include <QtGui/QPixmap>

namespace korvo::gui::menubar {
namespace {

// Twice the menus' 16 px icon size, for dense screens.
constexpr int kDotPixmapSide = 32;

// Menu texts treat "&" as a mnemonic mark; a name keeps its own.
QString literal_menu_text(const std::string& text) {
  // "R&D" becomes "R&&D", which Qt draws as "R&D"; left single, the "&" would vanish and underline
  // the D.
  return QString::fromStdString(text).replace(QLatin1Char('&'), QLatin1String("&&"));
}

// Lives only while the menu is built. The actions hold their own copies of the callback, so they
// keep working after the builder is gone.
class StatusMenuBuilder {
 public:
  StatusMenuBuilder(QMenu& menu, std::function<void(const QVariant&)> on_choice)
      : menu_(menu), on_choice_(std::move(on_choice)) {}

  QAction* label(const QString& text) {
    QAction* action = menu_.addAction(text);
    action->setEnabled(false);
    return action;
  }

  QAction* choice(const QString& text, const StatusPick& pick) {
    QAction* action = menu_.addAction(text);
    action->setData(QString::fromStdString(pick_text(pick)));
    // With the menu as context, the connection ends when the menu does; the captured action is the
    // sender, so it exists whenever the lambda runs.
    QObject::connect(action, &QAction::triggered, &menu_,
                     [action, on_choice = on_choice_] { on_choice(action->data()); });
    return action;
  }

  void agents(const std::vector<StatusAgentRow>& rows) {
    if (rows.empty()) {
      label(QStringLiteral("No agents"));
      return;
    }
    // Comparing each row with the first is enough to tell whether a second endpoint occurs.
    bool one_endpoint = true;
    for (const StatusAgentRow& row : rows) {
      if (row.endpoint_key != rows.front().endpoint_key) one_endpoint = false;
    }
    // Points at the key of the row that last got a header; the rows are not changed during the
    // loop, so it stays valid. Keys are compared, not labels, so two endpoints with the same label
    // still get separate headers.
    const std::string* header = nullptr;
    for (const StatusAgentRow& row : rows) {
      if (!one_endpoint && (header == nullptr || *header != row.endpoint_key)) {
        label(literal_menu_text(row.endpoint_label));
        header = &row.endpoint_key;
      }
      QAction* item =
          choice(literal_menu_text(row.title), PickAgent{row.endpoint_key, row.agent_id});
      item->setIcon(status_dot(row.dot_colour));
      if (auto tip = agent_tooltip(row)) item->setToolTip(QString::fromStdString(*tip));
    }
  }

  void pinned(const std::vector<StatusPinnedRow>& rows) {
    // Without pinned rows neither the separator nor the heading is added.
    if (rows.empty()) return;
    menu_.addSeparator();
    label(QStringLiteral("Pinned Workspaces"));
    for (const StatusPinnedRow& row : rows) {
      QAction* item = choice(literal_menu_text(row.title), PickPinned{row.session, row.path});
      item->setToolTip(QString::fromStdString(pinned_tooltip(row)));
    }
  }

  void commands(bool energy) {
    menu_.addSeparator();
    choice(QStringLiteral("Show korvo"), PickShow{});
    choice(QStringLiteral("About korvo"), PickAbout{});
    choice(QStringLiteral("Check for Updates"), PickUpdates{});
    QAction* energy_item = choice(QStringLiteral("Energy Mode"), PickEnergy{});
    energy_item->setCheckable(true);
    // setChecked does not emit triggered, so building a menu with the flag on sends no pick.
    energy_item->setChecked(energy);
    choice(QStringLiteral("Quit korvo"), PickQuit{});
  }

 private:
  QMenu& menu_;
  std::function<void(const QVariant&)> on_choice_;
};

}  // namespace

std::unique_ptr<QMenu> build_status_menu(const StatusModel& model,
                                         std::function<void(const QVariant&)> on_choice) {
  auto menu = std::make_unique<QMenu>();
  // QMenu hides its actions' tool tips unless told otherwise, and the agent and pinned details
  // appear only there.
  menu->setToolTipsVisible(true);
  StatusMenuBuilder builder(*menu, std::move(on_choice));
  builder.agents(model.agents);
  builder.pinned(model.pinned);
  builder.commands(model.energy);
  return menu;
}

// Gives none for data that is not a string, such as the unset data of a header, as well as for
// text parse_pick rejects.
std::optional<StatusPick> pick_of(const QVariant& data) {
  if (data.typeId() != QMetaType::QString) return std::nullopt;
  return parse_pick(data.toString().toStdString());
}

QIcon status_dot(std::array<std::uint8_t, 3> colour) {
  QPixmap pixmap(kDotPixmapSide, kDotPixmapSide);
  // A new pixmap's contents are undefined, so it is cleared before the dot is drawn.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(colour[0], colour[1], colour[2]));
  // The dot fills about half the icon's box, as a "●" beside the text would.
  const qreal inset = kDotPixmapSide * 0.25;
  // The inset is 32 * 0.25 = 8, which leaves a dot 32 - 2 * 8 = 16 pixels wide in the centre.
  painter.drawEllipse(QRectF(inset, inset, kDotPixmapSide - 2 * inset, kDotPixmapSide - 2 * inset));
  painter.end();
  return QIcon(pixmap);
}

}  // namespace korvo::gui::menubar
