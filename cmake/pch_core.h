// cmake/pch_core.h — the standard headers that most of the code includes, precompiled once for
// every target of a kind (see korvo_use_pch in korvo.cmake). Only headers that cost nothing to
// files that do not use them belong here: a header whose inline code instantiates templates
// (nlohmann's JSON, GoogleMock) makes every file that includes it pay for that instantiation.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <expected>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

// fmt's formatting core is compiled once, in the shared library, but fmt 9 does not declare it
// so: without this every file that formats a message (every log line) instantiates and optimises
// it again, about 2.5 s of CPU a file. fmt 10 declares it itself. Not under clang: it mangles
// the declared context type otherwise than the library, built by GCC, exports it.
#include <fmt/core.h>
#if FMT_VERSION >= 90000 && FMT_VERSION < 100000 && !defined(__clang__)
FMT_BEGIN_NAMESPACE
namespace detail {
extern template FMT_API void vformat_to<char>(
    buffer<char>&, basic_string_view<char>,
    basic_format_args<FMT_BUFFER_CONTEXT(type_identity_t<char>)>, locale_ref);
}  // namespace detail
FMT_END_NAMESPACE
#endif
