# cmake -DIN=<pin file> -DOUT=<source> -P embed_pin.cmake: writes the C++ source that compiles the
# pin's text into the program (korvo/gui/updater/internal/pin_text.h).
file(READ "${IN}" text)
if(text MATCHES "\\)dasko_pin\"")
  message(FATAL_ERROR "${IN} holds the literal's closing delimiter")
endif()
file(WRITE "${OUT}" "// Generated from ${IN} by embed_pin.cmake.
#include \"korvo/gui/updater/internal/pin_text.h\"

namespace korvo::gui::updater::internal {

std::string_view builtin_pin_text() {
  return R\"dasko_pin(${text})dasko_pin\";
}

}  // namespace korvo::gui::updater::internal
")
