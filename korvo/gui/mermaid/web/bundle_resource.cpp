// The Mermaid bundle's binary Qt resource, placed here by the assembler and registered once, on
// the first page made.
#include "korvo/gui/mermaid/web/bundle_resource.h"

#include <QtCore/QResource>

// KORVO_MERMAID_RCC names the file the build packed with rcc --binary.
__asm__(".section .rodata\n"
        ".balign 16\n"
        "korvo_mermaid_rcc_start:\n"
        ".incbin \"" KORVO_MERMAID_RCC "\"\n"
        ".byte 0\n"
        ".previous\n");

extern "C" const unsigned char korvo_mermaid_rcc_start[];

namespace korvo::gui::mermaid {

bool register_bundle_resource() {
  static const bool registered = QResource::registerResource(korvo_mermaid_rcc_start);
  return registered;
}

}  // namespace korvo::gui::mermaid
