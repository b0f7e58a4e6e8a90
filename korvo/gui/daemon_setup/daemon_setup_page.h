// korvo/gui/daemon_setup/daemon_setup_page.h — what a window on this machine shows while the Dasko
// daemon is missing: that it is not installed (or that setting it up failed) with buttons to
// install it, to look again and to install it by hand, or how far the set-up has got.
//   page = render_daemon_setup_page(in);
#pragma once

#include "korvo/gui/daemon_setup/daemon_setup_view_inputs.h"
#include "korvo_ui/element.h"

namespace korvo::gui::daemon_setup {

// Where "Install manually" leads: the daemon's public download page, opened in the browser.
inline constexpr char kDaskoDownloadPage[] = "https://dasko.dev/download";

// The page's content (the router frames it as "korvo-page-install-dasko"). "Install Dasko" and
// "Try again" hand back InstallPressed, "Check again" RecheckPressed; "Install manually" opens
// the download page in the browser.
korvo_ui::Element render_daemon_setup_page(const SetupInputs& in);

}  // namespace korvo::gui::daemon_setup
