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
