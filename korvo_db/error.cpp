/*
 * Turns a database error into readable text and into an I/O error. The text comes from visiting
 * the variant with one lambda per alternative, so a new alternative does not compile until it has
 * a text here; the conversion reuses that text.
 */
#include "korvo_db/error.h"

#include <fmt/format.h>

#include "korvo_client/overloaded.h"

namespace korvo_db::error {

std::string Error::message() const {
  return std::visit(korvo_client::Overloaded{
                        [](const Sqlite& e) { return "database: " + e.text; },
                        [](const Io& e) { return "database file: " + e.error.message(); },
                        [](const Json& e) { return "stored document: " + e.text; },
                        [](const NoTable& e) { return "no table named " + e.name; },
                        [](const Newer& e) {
                          return fmt::format(
                              "korvo.db is from a newer korvo (schema {}, this one knows {})",
                              e.found, e.known);
                        },
                    },
                    v_);
}

korvo_client::IoError Error::to_io_error() const {
  // Returned without the "database file: " prefix, so the kind and equality of the original
  // survive.
  if (const auto* io = get_if<Io>()) return io->error;
  return korvo_client::IoError::custom(korvo_client::IoError::Kind::Other, message());
}

}  // namespace korvo_db::error
