// korvo_agent/error.cpp — the display texts of the agent's error.
#include "korvo_agent/error.h"

#include <fmt/format.h>

#include "korvo_client/overloaded.h"

namespace korvo_agent {

std::string Error::message() const {
  return std::visit(
      korvo_client::Overloaded{
          [](const error::Io& e) { return fmt::format("io error: {}", e.error.message()); },
          [](const error::MissingField& e) {
            return fmt::format("the gateway descriptor is missing `{}`", e.field);
          },
          [](const error::NoDescriptor&) {
            return std::string("the gateway closed before printing a descriptor");
          },
          [](const error::Descriptor& e) {
            return fmt::format("could not parse the gateway descriptor: {}", e.text);
          },
          [](const error::Gateway& e) { return fmt::format("gateway error: {}", e.text); },
          [](const error::P2p& e) {
            return fmt::format("peer-to-peer transport error: {}", e.text);
          },
          [](const error::DeviceStore& e) { return fmt::format("device store error: {}", e.text); },
          [](const error::Service& e) { return fmt::format("service error: {}", e.text); },
          [](const error::Timeout& e) { return fmt::format("{} timed out", e.subject); },
      },
      variant_);
}

}  // namespace korvo_agent
