// korvo/gui/overview/banner_bytes.h — the encoded bytes of the overview's banner picture
// (korvo/assets/overview/banner.png, 1200 × 437), embedded at build time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace korvo::gui::overview::internal {

extern const std::uint8_t kBannerBytes[];
extern const std::size_t kBannerSize;

}  // namespace korvo::gui::overview::internal
