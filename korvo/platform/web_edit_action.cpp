#include "korvo/platform/web_edit_action.h"

#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QApplication>

namespace korvo::platform {
namespace {

QWebEnginePage::WebAction web_action_of(EditAction action) {
  switch (action) {
    case EditAction::Copy:
      return QWebEnginePage::Copy;
    case EditAction::Paste:
      return QWebEnginePage::Paste;
    case EditAction::SelectAll:
      return QWebEnginePage::SelectAll;
  }
  return QWebEnginePage::NoWebAction;
}

}  // namespace

void send_edit_action(EditAction action) {
  // The page's focus sits in a child of the view: look up the ancestors.
  for (QWidget* w = QApplication::focusWidget(); w != nullptr; w = w->parentWidget()) {
    if (auto* web = qobject_cast<QWebEngineView*>(w)) {
      web->page()->triggerAction(web_action_of(action));
      return;
    }
  }
}

}  // namespace korvo::platform
