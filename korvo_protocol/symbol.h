// korvo_protocol/symbol.h — the text of one screen cell in eight bytes. Up to seven bytes of UTF-8
// (ASCII, CJK, most emoji with their variation selector) live in the value itself; a longer
// grapheme (a ZWJ sequence, a flag, a cluster with several marks) is copied to the heap. A full
// 250×80 screen thus needs no allocation per cell, and its cells take 20 bytes instead of 48.
//   Symbol s = "中";            // in place
//   std::string_view text = s;  // "中"
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace korvo_protocol::frame {

class alignas(4) Symbol {
 public:
  // The longest text kept in place.
  static constexpr std::size_t kInline = 7;

  Symbol() = default;
  Symbol(std::string_view text) { set(text.data(), text.size()); }     // NOLINT: implicit
  Symbol(const char* text) : Symbol(std::string_view(text)) {}         // NOLINT: implicit
  Symbol(const std::string& text) : Symbol(std::string_view(text)) {}  // NOLINT: implicit

  Symbol(const Symbol& other) {
    if (other.on_heap()) {
      set(other.data(), other.size());
    } else {
      std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    }
  }
  Symbol(Symbol&& other) noexcept {
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    other.bytes_[kTagByte] = 0;
  }
  Symbol& operator=(const Symbol& other) {
    if (!on_heap() && !other.on_heap()) {
      std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    } else if (this != &other) {
      assign(other.data(), other.size());
    }
    return *this;
  }
  Symbol& operator=(Symbol&& other) noexcept {
    if (this != &other) {
      release();
      std::memcpy(bytes_, other.bytes_, sizeof bytes_);
      other.bytes_[kTagByte] = 0;
    }
    return *this;
  }
  Symbol& operator=(std::string_view text) {
    assign(text.data(), text.size());
    return *this;
  }
  Symbol& operator=(const char* text) { return *this = std::string_view(text); }
  Symbol& operator=(const std::string& text) { return *this = std::string_view(text); }
  ~Symbol() { release(); }

  // Replaces the text with `size` bytes at `text`; a short text never allocates.
  void assign(const char* text, std::size_t size) {
    if (size <= kInline && !on_heap()) {
      set_inline(text, size);
      return;
    }
    Symbol fresh;
    fresh.set(text, size);
    *this = std::move(fresh);
  }

  // For readers that know eight bytes are readable at `text` (a message's bytes): the text of
  // `size` bytes, at most kInline, taken in one load instead of a copy of its length.
  void assign_short(const char* text, std::size_t size) noexcept {
    if (on_heap()) release_heap();
    if constexpr (std::endian::native == std::endian::little) {
      std::uint64_t word = 0;
      std::memcpy(&word, text, sizeof word);
      word &= (std::uint64_t{1} << (8 * size)) - 1;
      word |= std::uint64_t{size} << (8 * kTagByte);
      std::memcpy(bytes_, &word, sizeof bytes_);
    } else {
      set_inline(text, size);
    }
  }

  const char* data() const {
    return on_heap() ? heap() + sizeof(std::size_t) : reinterpret_cast<const char*>(bytes_);
  }
  std::size_t size() const {
    if (!on_heap()) return bytes_[kTagByte];
    std::size_t n = 0;
    std::memcpy(&n, heap(), sizeof n);
    return n;
  }
  bool empty() const { return bytes_[kTagByte] == 0; }
  // Whether the text is kept in place: then data() points at eight readable bytes.
  bool in_place() const { return !on_heap(); }
  std::string_view view() const { return {data(), size()}; }
  operator std::string_view() const { return view(); }  // NOLINT: implicit
  std::string str() const { return std::string(view()); }

  friend bool operator==(const Symbol& a, const Symbol& b) { return a.view() == b.view(); }
  friend bool operator==(const Symbol& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const Symbol& a, const char* b) { return a.view() == b; }
  friend bool operator==(const Symbol& a, const std::string& b) { return a.view() == b; }

 private:
  // Byte 7 is the length of a text in place (0 to 7), or kHeapTag; a text on the heap keeps the
  // address of its block (the length as a size_t, then the bytes) in bytes 0 to 6. Every 64-bit
  // Linux keeps user addresses below 2^56, so seven bytes hold one.
  static constexpr std::size_t kTagByte = 7;
  static constexpr unsigned char kHeapTag = 0xFF;

  bool on_heap() const { return bytes_[kTagByte] == kHeapTag; }
  const char* heap() const {
    std::uint64_t address = 0;
    for (std::size_t i = 0; i < kTagByte; ++i) address |= std::uint64_t{bytes_[i]} << (8 * i);
    return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(address));
  }
  void set_inline(const char* text, std::size_t size) {
    // All eight bytes at once, from a copy: the text may be this symbol's own, and one store
    // costs less than several.
    unsigned char word[8] = {};
    if (size == 1) {
      word[0] = static_cast<unsigned char>(text[0]);
    } else if (size != 0) {
      std::memcpy(word, text, size);
    }
    word[kTagByte] = static_cast<unsigned char>(size);
    std::memcpy(bytes_, word, sizeof bytes_);
  }
  // On an empty or inline value only.
  void set(const char* text, std::size_t size) {
    if (size <= kInline) {
      set_inline(text, size);
    } else {
      set_heap(text, size);
    }
  }
  void set_heap(const char* text, std::size_t size);
  void release() {
    if (on_heap()) release_heap();
  }
  void release_heap();

  unsigned char bytes_[8] = {0, 0, 0, 0, 0, 0, 0, 0};
};

}  // namespace korvo_protocol::frame
