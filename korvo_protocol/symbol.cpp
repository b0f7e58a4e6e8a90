// korvo_protocol/symbol.cpp — the heap side of a long symbol.
#include "korvo_protocol/symbol.h"

#include <cassert>
#include <new>

namespace korvo_protocol::frame {

static_assert(sizeof(void*) == 8, "a symbol keeps a 64-bit address in seven bytes");
static_assert(sizeof(Symbol) == 8);

void Symbol::set_heap(const char* text, std::size_t size) {
  char* block = static_cast<char*>(::operator new(sizeof(std::size_t) + size));
  std::memcpy(block, &size, sizeof size);
  std::memcpy(block + sizeof size, text, size);
  const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(block));
  assert(address >> 56 == 0);
  for (std::size_t i = 0; i < kTagByte; ++i)
    bytes_[i] = static_cast<unsigned char>(address >> (8 * i));
  bytes_[kTagByte] = kHeapTag;
}

void Symbol::release_heap() {
  ::operator delete(const_cast<char*>(heap()));
  bytes_[kTagByte] = 0;
}

}  // namespace korvo_protocol::frame
