// korvo/gui/tolka_social/error_text.h — the sentence the chat views show for a failed call to
// another device: two refusals get a sentence that says what to do, every other error its own
// display text.
#pragma once

#include <string>

#include "korvo_client/tolka/tolka_error.h"

namespace korvo::gui::tolka_social {

std::string tolka_error_text(const korvo_client::tolka::TolkaError& error);

}  // namespace korvo::gui::tolka_social
