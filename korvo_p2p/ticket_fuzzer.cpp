// libFuzzer target for the ticket parser: any text must give an address or an error, and an
// address must survive its own round trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "korvo_p2p/ticket.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto addr = korvo_p2p::parse_ticket(text);
  if (addr) {
    const auto again = korvo_p2p::parse_ticket(korvo_p2p::to_ticket(*addr));
    if (!again || !(*again == *addr)) std::abort();
  }
  return 0;
}
