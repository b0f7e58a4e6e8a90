#include "korvo/gui/mermaid/layout.h"

#include <mutex>

namespace korvo::gui::mermaid {

namespace {

struct Installed {
  std::mutex mutex;
  std::shared_ptr<DiagramLayout> layout;
};

Installed& installed() {
  static Installed* one = new Installed;  // outlives every worker at exit
  return *one;
}

}  // namespace

bool set_diagram_layout(std::shared_ptr<DiagramLayout> layout) {
  Installed& one = installed();
  std::lock_guard lock(one.mutex);
  if (one.layout || !layout) return false;
  one.layout = std::move(layout);
  return true;
}

std::shared_ptr<DiagramLayout> diagram_layout() {
  Installed& one = installed();
  std::lock_guard lock(one.mutex);
  return one.layout;
}

}  // namespace korvo::gui::mermaid
