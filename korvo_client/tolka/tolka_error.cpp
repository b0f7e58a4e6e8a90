// korvo_client/tolka/tolka_error.cpp — the display texts of TolkaError.
#include "korvo_client/tolka/tolka_error.h"

#include <fmt/format.h>

#include "korvo_client/overloaded.h"
#include "korvo_client/tolka/api_version.h"

namespace korvo_client::tolka {

std::string TolkaError::message() const {
  return std::visit(Overloaded{
                        [](const Message& e) { return e.text; },
                        [](const Start& e) { return e.text; },
                        [](const Unreachable& e) {
                          return fmt::format("Could not reach {}: {}", e.short_id, e.reason);
                        },
                        [](const NotTolka& e) {
                          return fmt::format("{} answered, but it is not a tolka", e.short_id);
                        },
                        [](const NotAnAgent& e) { return e.text; },
                        [](const ApiMismatch& e) {
                          return fmt::format("That tolka speaks API {}, but this korvo needs {}",
                                             e.api, kTolkaApi);
                        },
                        [](const Refused& e) { return e.message; },
                        [](const Unreadable&) {
                          return std::string("That tolka sent an answer korvo could not read");
                        },
                    },
                    v_);
}

}  // namespace korvo_client::tolka
