// korvo/gui/browser_shield/agent_shield.cpp — the shield widget and its install step.
#include "korvo/gui/browser_shield/agent_shield.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QPushButton>

#include <utility>

#include "korvo/gui/browser_shield/shield_geometry.h"

namespace korvo::gui::browser_shield {
namespace {

// The page shows through the fill; the frame is plainly the highlight colour.
constexpr double kShieldFillAlpha = 0.06;
constexpr double kShieldBarAlpha = 0.7;

// Events that would reach the page or the window beneath; the shield takes them all.
bool shield_swallows(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::Gesture:
    case QEvent::NativeGesture:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
      return true;
    default:
      return false;
  }
}

// The slot's handle on a shield that is up: it keeps the widget and the web view it covers.
class ShieldHandle final : public browser::AgentShieldView {
 public:
  ShieldHandle(AgentShield* shield, QWidget* web_view) : shield_(shield), web_view_(web_view) {}
  ~ShieldHandle() override { remove_from_superview(); }

  void remove_from_superview() override { delete shield_.data(); }

  AgentShield* shield() const { return shield_.data(); }
  bool covers(const QWidget& web_view) const {
    return shield_ && web_view_ == &web_view && shield_->parentWidget() == web_view.parentWidget();
  }

 private:
  QPointer<AgentShield> shield_;
  QPointer<QWidget> web_view_;
};

// The page gives the keyboard back, so the person's keys stop going into it. The window's focus
// child, not the application's: an inactive window would hand the page the keyboard again when
// it is activated.
void move_focus_to_parent(QWidget& web_view) {
  QWidget* focus = web_view.window()->focusWidget();
  if (focus && (focus == &web_view || web_view.isAncestorOf(focus))) {
    web_view.parentWidget()->setFocus(Qt::OtherFocusReason);
  }
}

}  // namespace

AgentShield* find_shield(QWidget& parent) {
  // Only this file names a widget so, and only as an AgentShield.
  return static_cast<AgentShield*>(parent.findChild<QWidget*>(
      QString::fromLatin1(kShieldObjectName), Qt::FindDirectChildrenOnly));
}

AgentShield::AgentShield(QWidget& parent, std::shared_ptr<std::atomic<bool>> take_over)
    : QWidget(&parent), button_(new QPushButton(QString::fromUtf8(kTakeOverTitle), this)) {
  setObjectName(QString::fromLatin1(kShieldObjectName));
  setMouseTracking(true);
  setAttribute(Qt::WA_NoMousePropagation);
  setFocusPolicy(Qt::NoFocus);
  button_->setFocusPolicy(Qt::NoFocus);
  button_->resize(button_->sizeHint());
  connect(button_, &QPushButton::clicked, this,
          [take_over = std::move(take_over)] { take_over->store(true); });
}

void AgentShield::follow(QRect frame) {
  if (geometry() != frame) setGeometry(frame);
  const QPoint origin = shield_button_origin(frame.size(), button_->size());
  if (button_->pos() != origin) button_->move(origin);
}

bool AgentShield::event(QEvent* e) {
  if (shield_swallows(e->type())) {
    e->accept();
    return true;
  }
  return QWidget::event(e);
}

void AgentShield::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  QColor accent = palette().color(QPalette::Highlight);
  accent.setAlphaF(kShieldFillAlpha);
  p.fillRect(rect(), accent);
  accent.setAlphaF(kShieldBarAlpha);
  for (const QRectF& bar : shield_bars(QSizeF(size()))) p.fillRect(bar, accent);
}

void install_shield(browser::ShieldSlot& slot, QWidget& web_view, bool on) {
  if (!on) {
    slot.remove();
    return;
  }
  QWidget* parent = web_view.parentWidget();
  if (parent == nullptr) return;
  // The slot's view is this file's handle whenever a shield of this kind is up; anything else
  // (none, or another kind) is replaced.
  auto* handle = dynamic_cast<ShieldHandle*>(slot.view.get());
  if (handle == nullptr || !handle->covers(web_view)) {
    slot.remove();
    auto* shield = new AgentShield(*parent, slot.take_over);
    shield->follow(web_view.geometry());
    shield->raise();
    shield->show();
    slot.view = std::make_unique<ShieldHandle>(shield, &web_view);
    move_focus_to_parent(web_view);
    return;
  }
  handle->shield()->follow(web_view.geometry());
}

}  // namespace korvo::gui::browser_shield
