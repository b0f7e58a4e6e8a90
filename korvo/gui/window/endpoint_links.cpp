/*
 * Provides an EndpointLinks that does nothing, so callers need no separate case for a window
 * without links.
 */
#include "korvo/gui/window/endpoint_links.h"

namespace korvo::gui {
namespace {

class NoLinks final : public EndpointLinks {
 public:
  // The connection is taken by value and not stored, so it ends with the call.
  void install(KorvoView&, std::optional<std::string>, korvo_client::Connection,
               std::optional<korvo_client::machines::MachineInfo>) override {}
  void remove(KorvoView&, const std::optional<std::string>&) override {}
  void publish_sidebars(KorvoView&) override {}
  void resize(KorvoView&, const WindowSize&) override {}
};

}  // namespace

std::unique_ptr<EndpointLinks> no_endpoint_links() { return std::make_unique<NoLinks>(); }

}  // namespace korvo::gui
