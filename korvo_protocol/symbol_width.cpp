// korvo_protocol/symbol_width.cpp — terminal columns of a cell's text. The renderer calls this for
// every cell it lays out, so ASCII takes a scan without lookups and everything else one two-level
// table lookup per code point, with a small state machine for the sequences that count as a whole.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "korvo_protocol/frame.h"

namespace korvo_protocol::internal {
#include "korvo_protocol/internal/width_tables.inc"
}  // namespace korvo_protocol::internal

namespace korvo_protocol {
namespace {

using internal::kEmoji;
using internal::kEmojiPresentation;
using internal::kModifierBase;
using internal::kStartsSequence;
using internal::kWidthMask;

constexpr char32_t kZeroWidthNonJoiner = 0x200C;
constexpr char32_t kZeroWidthJoiner = 0x200D;
constexpr char32_t kTextPresentation = 0xFE0E;
constexpr char32_t kEmojiPresentationSelector = 0xFE0F;
constexpr char32_t kFirstModifier = 0x1F3FB;
constexpr char32_t kLastModifier = 0x1F3FF;
constexpr char32_t kFirstRegional = 0x1F1E6;
constexpr char32_t kLastRegional = 0x1F1FF;
constexpr char32_t kFirstTag = 0xE0020;
constexpr char32_t kCancelTag = 0xE007F;
// Marks a byte that does not start a well-formed UTF-8 sequence; it takes one column.
constexpr char32_t kInvalid = 0xFFFFFFFF;

std::uint8_t properties(char32_t c) {
  using internal::kBlockIndex;
  using internal::kBlocks;
  using internal::kBlockShift;
  constexpr char32_t kBlockMask = (char32_t{1} << kBlockShift) - 1;
  const std::size_t block = kBlockIndex[c >> kBlockShift];
  return kBlocks[(block << kBlockShift) | (c & kBlockMask)];
}

bool contains(const auto& list, char32_t c) {
  for (char32_t x : list) {
    if (x == c) return true;
  }
  return false;
}

// Strict UTF-8: shortest forms only, no surrogates, nothing past U+10FFFF. On a malformed
// sequence only its first byte is consumed, so every stray byte counts as one column.
char32_t next_code_point(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(i);
  std::size_t length;
  char32_t c;
  char32_t min;
  if (b0 < 0x80) {
    ++i;
    return b0;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2, c = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3, c = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4, c = b0 & 0x07, min = 0x10000;
  } else {
    ++i;
    return kInvalid;
  }
  if (text.size() - i < length) {
    ++i;
    return kInvalid;
  }
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kInvalid;
    }
    c = (c << 6) | (b & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++i;
    return kInvalid;
  }
  i += length;
  return c;
}

// Adds up the columns of a text one code point at a time. A "unit" is what started at the last
// code point that did not extend an earlier one; sequences that count as a whole rewrite the
// columns of their unit instead of adding to them.
class WidthMeter {
 public:
  void add(char32_t c) {
    if (c == kInvalid) {
      total_ += 1;
      pending_ = Pending::kNone;
      return;
    }
    const std::uint8_t props = properties(c);
    if (pending_ != Pending::kNone && extend(c, props)) return;
    start(c, props);
  }

  std::size_t total() const { return total_; }

 private:
  // What the code points so far may still turn into.
  enum class Pending : std::uint8_t {
    kNone,
    kCarriageReturn,     // CR: a following LF adds nothing
    kRegional,           // one regional indicator: a second one makes a flag
    kEmoji,              // an emoji element: selectors, a modifier, tags or ZWJ may follow
    kEmojiJoiner,        // an emoji element and ZWJ: the next emoji joins the sequence
    kArabicLam,          // lam (marks may follow): an alef joins it in the lam-alef ligature
    kHebrewAlef,         // alef (points may follow): lamed joins it in the alef-lamed ligature
    kKhmerCoeng,         // coeng: the next consonant is written below its base
    kTifinaghLetter,     // a consonant: the consonant joiner may follow
    kTifinaghJoiner,     // consonant and joiner: the next consonant completes a bi-consonant
    kBugineseA,          // the vowel carrier A
    kBugineseAI,         // A with vowel sign I: ZWJ requests the iya ligature
    kBugineseAIJoiner,   // A, I and ZWJ: YA completes the iya ligature
    kOldTurkicEc,        // Orkhon EC: ZWJ requests the ligature with Orkhon I
    kOldTurkicEcJoiner,  // Orkhon EC and ZWJ
    kKiratAa,            // vowel sign AA: E follows to spell O
    kKiratE,             // vowel sign E: a second E spells AI
    kKiratO,             // vowel sign O (or AA E): E follows to spell AU
  };

  static bool is_regional(char32_t c) { return c >= kFirstRegional && c <= kLastRegional; }
  static bool is_tifinagh_letter(char32_t c) { return c >= 0x2D30 && c <= 0x2D67; }

  // A zero-width mark between the letters of a ligature leaves the ligature intact; the joiner
  // controls do not, since they are what a writer uses to ask for or against joining.
  static bool is_transparent(char32_t c, std::uint8_t props) {
    return (props & kWidthMask) == 0 && c != kZeroWidthJoiner && c != kZeroWidthNonJoiner;
  }

  void set_unit(std::size_t columns) { total_ = unit_start_ + columns; }

  // Whether `c` continues the pending sequence; if so its columns are accounted for.
  bool extend(char32_t c, std::uint8_t props) {
    switch (pending_) {
      case Pending::kNone:
        return false;
      case Pending::kCarriageReturn:
        if (c != '\n') return false;
        pending_ = Pending::kNone;
        return true;
      case Pending::kRegional:
        if (!is_regional(c)) return false;
        set_unit(2);
        pending_ = Pending::kNone;
        return true;
      case Pending::kEmoji:
        return extend_emoji(c);
      case Pending::kEmojiJoiner:
        if ((props & kEmoji) == 0) return false;
        // A well-formed ZWJ sequence is drawn as one emoji, however many elements it joins.
        set_unit(2);
        begin_emoji(props, /*joined=*/true);
        return true;
      case Pending::kArabicLam:
        if (contains(internal::kArabicAlef, c)) {
          pending_ = Pending::kNone;
          return true;
        }
        return is_transparent(c, props);
      case Pending::kHebrewAlef:
        if (c == 0x05DC) {
          pending_ = Pending::kNone;
          return true;
        }
        return is_transparent(c, props);
      case Pending::kKhmerCoeng:
        if (c < 0x1780 || c > 0x17A2) return false;
        pending_ = Pending::kNone;
        return true;
      case Pending::kTifinaghLetter:
        return advance_if(c == 0x2D7F, Pending::kTifinaghJoiner);
      case Pending::kTifinaghJoiner:
        return advance_if(is_tifinagh_letter(c), Pending::kNone);
      case Pending::kBugineseA:
        return advance_if(c == 0x1A17, Pending::kBugineseAI);
      case Pending::kBugineseAI:
        return advance_if(c == kZeroWidthJoiner, Pending::kBugineseAIJoiner);
      case Pending::kBugineseAIJoiner:
        return advance_if(c == 0x1A10, Pending::kNone);
      case Pending::kOldTurkicEc:
        return advance_if(c == kZeroWidthJoiner, Pending::kOldTurkicEcJoiner);
      case Pending::kOldTurkicEcJoiner:
        return advance_if(c == 0x10C03, Pending::kNone);
      case Pending::kKiratAa:
        return advance_if(c == 0x16D67, Pending::kKiratO);
      case Pending::kKiratE:
      case Pending::kKiratO:
        return advance_if(c == 0x16D67, Pending::kNone);
    }
    return false;
  }

  // For ligatures whose later code points add no columns: takes `c` when `matches`.
  bool advance_if(bool matches, Pending next) {
    if (matches) pending_ = next;
    return matches;
  }

  bool extend_emoji(char32_t c) {
    if (c == kEmojiPresentationSelector && !decorated_) {
      set_unit(2);  // every emoji character has an emoji presentation
      decorated_ = true;
      return true;
    }
    if (c == kTextPresentation && !decorated_ && !joined_ && (element_ & kEmojiPresentation)) {
      set_unit(1);
      pending_ = Pending::kNone;
      return true;
    }
    if (c >= kFirstModifier && c <= kLastModifier && !decorated_ && (element_ & kModifierBase)) {
      set_unit(2);
      decorated_ = true;
      return true;
    }
    if (c == kZeroWidthJoiner) {
      pending_ = Pending::kEmojiJoiner;
      return true;
    }
    // Tag characters (a subdivision flag's letters and its cancel tag) have no width of their
    // own; the element stays open so that a ZWJ may still follow.
    return c >= kFirstTag && c <= kCancelTag;
  }

  void begin_emoji(std::uint8_t props, bool joined) {
    pending_ = Pending::kEmoji;
    element_ = props;
    decorated_ = false;
    joined_ = joined;
  }

  void start(char32_t c, std::uint8_t props) {
    unit_start_ = total_;
    total_ += props & kWidthMask;
    pending_ = Pending::kNone;
    if (props & kStartsSequence) {
      pending_ = starting_sequence(c);
    } else if (props & kEmoji) {
      begin_emoji(props, /*joined=*/false);
    }
  }

  // The code points that carry kStartsSequence in the generated table.
  static Pending starting_sequence(char32_t c) {
    if (c == '\r') return Pending::kCarriageReturn;
    if (is_regional(c)) return Pending::kRegional;
    if (c == 0x05D0) return Pending::kHebrewAlef;
    if (c == 0x17D2) return Pending::kKhmerCoeng;
    if (is_tifinagh_letter(c)) return Pending::kTifinaghLetter;
    if (c == 0x1A15) return Pending::kBugineseA;
    if (c == 0x10C32) return Pending::kOldTurkicEc;
    if (c == 0x16D63) return Pending::kKiratAa;
    if (c == 0x16D67) return Pending::kKiratE;
    if (c == 0x16D69) return Pending::kKiratO;
    if (contains(internal::kArabicLam, c)) return Pending::kArabicLam;
    return Pending::kNone;
  }

  std::size_t total_ = 0;
  std::size_t unit_start_ = 0;
  Pending pending_ = Pending::kNone;
  std::uint8_t element_ = 0;  // table entry of the current emoji element's base
  bool decorated_ = false;    // the element already has a selector or a modifier
  bool joined_ = false;       // the element follows a ZWJ
};

}  // namespace

std::size_t symbol_width(std::string_view text) {
  // ASCII: one column per byte, except that LF after CR adds nothing.
  std::size_t crlf = 0;
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b >= 0x80) break;
    if (b == '\n' && i > 0 && text[i - 1] == '\r') ++crlf;
  }
  if (i == text.size()) return text.size() - crlf;

  WidthMeter meter;
  for (std::size_t k = 0; k < text.size();) meter.add(next_code_point(text, k));
  return meter.total();
}

}  // namespace korvo_protocol
