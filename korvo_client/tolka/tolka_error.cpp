// korvo_client/tolka/tolka_error.cpp — the display texts of TolkaError.
#include "korvo_client/tolka/tolka_error.h"

#include <fmt/format.h>

#include "korvo_client/overloaded.h"
#include "korvo_client/tolka/api_version.h"

namespace korvo_client::tolka {

// Stores one of eight kinds of failure in a variant and words it for a person on request. The
// constructors only pick the alternative, and message() later visits it, so the parts of an error
// stay available to code until the sentence is needed. The special members and the comparison are
// defaulted here, where the header only declares them.
TolkaError::TolkaError(Message e) : v_(std::move(e)) {}
TolkaError::TolkaError(Start e) : v_(std::move(e)) {}
TolkaError::TolkaError(Unreachable e) : v_(std::move(e)) {}
TolkaError::TolkaError(NotTolka e) : v_(std::move(e)) {}
TolkaError::TolkaError(NotAnAgent e) : v_(std::move(e)) {}
TolkaError::TolkaError(ApiMismatch e) : v_(e) {}
TolkaError::TolkaError(Refused e) : v_(std::move(e)) {}
TolkaError::TolkaError(Unreadable e) : v_(e) {}
TolkaError::TolkaError(const TolkaError&) = default;
TolkaError::TolkaError(TolkaError&&) noexcept = default;
TolkaError& TolkaError::operator=(const TolkaError&) = default;
TolkaError& TolkaError::operator=(TolkaError&&) noexcept = default;
TolkaError::~TolkaError() = default;

// The alternative counts as well as its members: Message{"x"} and Start{"x"} differ although
// message() gives "x" for both.
bool operator==(const TolkaError&, const TolkaError&) = default;

std::string TolkaError::message() const {
  // std::visit needs a handler for each alternative and one common return type, so a new
  // alternative without a handler does not compile.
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
                          // A bare literal would return const char* here and break that common
                          // type.
                          return std::string("That tolka sent an answer korvo could not read");
                        },
                    },
                    v_);
}

}  // namespace korvo_client::tolka
