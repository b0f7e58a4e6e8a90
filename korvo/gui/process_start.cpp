// korvo/gui/process_start.cpp — the process start instant.
#include "korvo/gui/process_start.h"

#include "korvo_client/once.h"

namespace korvo::gui {
namespace {

constinit korvo_client::Lazy<std::chrono::steady_clock::time_point> g_process_start{
    [] { return std::chrono::steady_clock::now(); }};

}  // namespace

std::chrono::steady_clock::time_point process_start() { return g_process_start.get(); }

}  // namespace korvo::gui
