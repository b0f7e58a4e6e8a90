// The close shortcuts inside an auxiliary window close that window only.
#include "korvo/gui/window/shell/aux_window_close.h"

#include <gtest/gtest.h>
#include <QtCore/QCoreApplication>

#include "korvo/gui/keys/actions.h"
#include "korvo_ui/harness.h"

namespace korvo::gui {
namespace {

using korvo_ui::AnyAction;

// Each action gets a fresh pair of windows, so the close counts start from zero and a failure
// names the action that caused it.
TEST(AuxWindowClose, BothShortcutsCloseTheAuxiliaryWindowAndNotAMainWindow) {
  for (const AnyAction& action :
       {AnyAction::of(keys::CloseTab{}), AnyAction::of(keys::CloseWindow{})}) {
    korvo_ui::TestWindow about(QSizeF(300, 200));
    // Built on the first window's app, so both are in the same list of open windows that the
    // deferred close searches.
    korvo_ui::TestWindow main_window(about.app(), QSizeF(300, 200));
    korvo_ui::FocusHandle focus;
    about.set_root_render([&](korvo_ui::Window&) {
      korvo_ui::Element root = korvo_ui::div().size_full().id("about").track_focus(focus);
      close_on_close_actions(root);
      return root;
    });
    main_window.set_root_render(
        [](korvo_ui::Window&) { return korvo_ui::div().size_full().id("main"); });
    // Drawing runs the root render, which attaches the handlers and tracks the focus handle, so it
    // comes before focusing and dispatching.
    about.draw();
    main_window.draw();
    about.window().focus(focus);

    EXPECT_TRUE(about.window().dispatch_action(action)) << action.name();
    main_window.window().dispatch_action(action);
    EXPECT_EQ(about.close_calls(), 0) << "not while the dispatch runs";
    // Runs the deferred closes of both dispatches; the main window's count must still be 0
    // afterwards.
    QCoreApplication::processEvents();
    EXPECT_EQ(about.close_calls(), 1) << action.name();
    EXPECT_EQ(main_window.close_calls(), 0) << action.name();
  }
}

}  // namespace
}  // namespace korvo::gui
