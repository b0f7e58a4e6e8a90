// korvo/gui/window/endpoint_links.h — what the attach and the reconnects hand to the window's live
// links to the endpoints it is not showing (this computer while a machine is shown, and every
// connected machine), and the sidebar layout the window publishes to its daemons. The links come
// with the endpoint views; until then a window keeps none and these calls change nothing.
//   view.links->install(view, "build-box", std::move(connection), machine);
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "korvo/gui/window/resize_batch.h"
#include "korvo_client/connection.h"
#include "korvo_client/machines.h"

namespace korvo::gui {

class KorvoView;

class EndpointLinks {
 public:
  virtual ~EndpointLinks() = default;
  // Sends the link's opening messages on `connection` and keeps it as the link of `endpoint`
  // (none: this computer), replacing an earlier one.
  virtual void install(KorvoView& view, std::optional<std::string> endpoint,
                       korvo_client::Connection connection,
                       std::optional<korvo_client::machines::MachineInfo> machine) = 0;
  virtual void remove(KorvoView& view, const std::optional<std::string>& endpoint) = 0;
  // Sends the window's own sidebar layout, one revision above the highest it has seen.
  virtual void publish_sidebars(KorvoView& view) = 0;
  // Sends `size` on every link whose connection is live.
  virtual void resize(KorvoView& view, const WindowSize& size) = 0;
};

// A window without links.
std::unique_ptr<EndpointLinks> no_endpoint_links();

}  // namespace korvo::gui
