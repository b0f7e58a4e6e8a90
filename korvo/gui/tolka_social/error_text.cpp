/*
 * Words a failed call for the chat views by the exact code of a refusal, and leaves everything
 * else to the error's own message.
 */
#include "korvo/gui/tolka_social/error_text.h"

namespace korvo::gui::tolka_social {

std::string tolka_error_text(const korvo_client::tolka::TolkaError& error) {
  using korvo_client::tolka::TolkaError;
  // A refusal with another code, such as "busy", passes both checks and ends at message().
  if (const auto* refused = error.get_if<TolkaError::Refused>()) {
    if (refused->code == "unauthorized")
      return "They have not added this device as a contact yet, so their korvo does not take "
             "your messages. Send them your device ID from the Tolka tab.";
    if (refused->code == "unknown_method")
      return "That device is a tolka agent, not a person. Remove it from Contacts and connect to "
             "it from the Tolka tab to talk to it.";
  }
  return error.message();
}

}  // namespace korvo::gui::tolka_social
