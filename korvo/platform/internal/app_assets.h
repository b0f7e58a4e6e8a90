// korvo/platform/internal/app_assets.h — the program's own resources (the bundled fonts, under
// ":/korvo/fonts/"), registered on first use.
#pragma once

namespace korvo::platform::internal {

// Registers the resources once; later calls do nothing.
void ensure_app_assets();

}  // namespace korvo::platform::internal
