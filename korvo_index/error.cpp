// korvo_index/error.cpp — the display texts of the index library's error.
#include "korvo_index/error.h"

#include "korvo_client/overloaded.h"

namespace korvo_index::error {

// Turns whichever alternative the error holds into its display text. The visitor has one lambda
// per alternative and no catch-all, so an alternative added to the variant won't compile until it
// gets a text here.
std::string Error::message() const {
  return std::visit(
      korvo_client::Overloaded{
          [](const Database& e) { return "the index database failed: " + e.sqlite.text; },
          [](const Io& e) { return "couldn't read the sessions: " + e.error.message(); },
          [](const Message& e) { return e.text; },
          [](const NotTranscript&) { return std::string("not a session transcript"); },
      },
      v_);
}

}  // namespace korvo_index::error
