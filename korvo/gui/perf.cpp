// korvo/gui/perf.cpp — the performance switch.
#include "korvo/gui/perf.h"

#include <cstdlib>
#include <string_view>

#include "korvo_client/once.h"

namespace korvo::gui::perf {
namespace {

constinit korvo_client::Lazy<bool> g_enabled{
    [] { return enabled_from(std::getenv("KORVO_PERF")); }};

}  // namespace

bool enabled_from(const char* korvo_perf) {
  return korvo_perf != nullptr && std::string_view(korvo_perf) != "0";
}

bool enabled() { return g_enabled.get(); }

}  // namespace korvo::gui::perf
