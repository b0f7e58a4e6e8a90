// korvo/gui/mermaid/web/bundle_resource.h — makes the vendored renderer readable as
// :/korvo/mermaid/mermaid.min.js. Any thread; registers once.
#pragma once

namespace korvo::gui::mermaid {

bool register_bundle_resource();

}  // namespace korvo::gui::mermaid
