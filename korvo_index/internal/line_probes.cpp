// korvo_index/internal/line_probes.cpp — the line pass: find the first "\n" and every `":` after
// an "e" before it, then look at the key that ends there and, for "type" and "role", at the value
// that follows.
#include "korvo_index/internal/line_probes.h"

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstddef>
#include <string>

#include "korvo_index/scan.h"

namespace korvo_index::internal {
namespace {

// Each probe split at its `":`: the key before it, the value after it.
constexpr char kUsageKey[] = R"("usage)";
constexpr char kTypeKey[] = R"("type)";
constexpr char kRoleKey[] = R"("role)";
constexpr char kUserValue[] = R"("user")";
constexpr char kSessionValue[] = R"("session")";
constexpr char kAiTitleValue[] = R"("ai-title")";
constexpr char kCustomTitleValue[] = R"("custom-title")";
constexpr char kSessionInfoValue[] = R"("session_info")";

constexpr bool splits(std::string_view probe, std::string_view key, std::string_view value) {
  return probe == std::string(key) + R"(":)" + std::string(value);
}
static_assert(splits(scan::kProbeUsage, kUsageKey, ""));
static_assert(splits(scan::kProbeUser, kTypeKey, kUserValue));
static_assert(splits(scan::kProbeSession, kTypeKey, kSessionValue));
static_assert(splits(scan::kProbeAiTitle, kTypeKey, kAiTitleValue));
static_assert(splits(scan::kProbeCustomTitle, kTypeKey, kCustomTitleValue));
static_assert(splits(scan::kProbeSessionInfo, kTypeKey, kSessionInfoValue));
static_assert(splits(scan::kProbeUserRole, kRoleKey, kUserValue));

// Whether `word` (without its NUL) is at `p`; its size is known here, so no call is made.
template <std::size_t N>
bool word_at(const char* p, const char (&word)[N]) {
  return __builtin_memcmp(p, word, N - 1) == 0;
}

// Tests the key whose closing `"` is at `at`, a ':' after it.
void probe_key_end(std::string_view line, std::size_t at, LineProbes& found) {
  const char* const p = line.data();
  const std::size_t value_at = at + 2;
  const auto key_is = [&](const auto& key) {
    return at >= sizeof key - 1 && word_at(p + at - (sizeof key - 1), key);
  };
  const auto value_is = [&](const auto& value) {
    return line.size() - value_at >= sizeof value - 1 && word_at(p + value_at, value);
  };
  if (key_is(kUsageKey)) {
    found.usage = true;
  } else if (key_is(kTypeKey)) {
    if (value_is(kUserValue) || value_is(kSessionValue)) {
      found.head = true;
    } else if (value_is(kAiTitleValue)) {
      found.ai_title = true;
    } else if (value_is(kCustomTitleValue)) {
      found.custom_title = true;
    } else if (value_is(kSessionInfoValue)) {
      found.session_info = true;
    }
  } else if (key_is(kRoleKey) && value_is(kUserValue)) {
    found.head = true;
  }
}

// Every probe's key ends in "e" (usage, type, role), as most keys do not, so a place is tested
// only when "e", the closing quote and the colon are all there. A match of a key or value holds
// no "\n", so testing it against the whole text never reaches into the next line.
static_assert(kUsageKey[sizeof kUsageKey - 2] == 'e' && kTypeKey[sizeof kTypeKey - 2] == 'e' &&
              kRoleKey[sizeof kRoleKey - 2] == 'e');

// What the vector passes found so far: the places found are tested at once, the line end and the
// high bytes are kept as the first and any.
struct Scanning {
  std::string_view text;
  LineScan scan;
  unsigned high = 0;

  // The places of chunk `at` with their bits set in `hits`, `newlines` and `highs`. True when
  // the line ends in this chunk.
  bool chunk(std::size_t at, unsigned hits, unsigned newlines, unsigned highs) {
    if (newlines != 0) {
      const unsigned before_end = (1u << __builtin_ctz(newlines)) - 1;  // bits below the "\n"
      hits &= before_end;
      highs &= before_end;
      scan.length = at + static_cast<std::size_t>(__builtin_ctz(newlines)) + 1;
      scan.ended = true;
    }
    high |= highs;
    for (; hits != 0; hits &= hits - 1) {
      probe_key_end(text, at + static_cast<std::size_t>(__builtin_ctz(hits)), scan.probes);
    }
    return newlines != 0;
  }
};

#if defined(__x86_64__)
// Chunks of 32 from `from` (at least 1) while 33 bytes are left; where it stopped, or the end
// when the line ended.
__attribute__((target("avx2"))) std::size_t scan_avx2(Scanning& s, std::size_t from) {
  const char* const p = s.text.data();
  const std::size_t n = s.text.size();
  const __m256i e = _mm256_set1_epi8('e');
  const __m256i quote = _mm256_set1_epi8('"');
  const __m256i colon = _mm256_set1_epi8(':');
  const __m256i newline = _mm256_set1_epi8('\n');
  // The chunks without a place to test or a line end only gather their high bits, in a vector.
  __m256i high = _mm256_setzero_si256();
  std::size_t i = from;
  for (; i + 33 <= n; i += 32) {
    const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i - 1));
    const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 1));
    const __m256i hit = _mm256_and_si256(
        _mm256_and_si256(_mm256_cmpeq_epi8(before, e), _mm256_cmpeq_epi8(here, quote)),
        _mm256_cmpeq_epi8(next, colon));
    const __m256i line_end = _mm256_cmpeq_epi8(here, newline);
    const __m256i any = _mm256_or_si256(hit, line_end);
    if (_mm256_testz_si256(any, any)) {
      high = _mm256_or_si256(high, here);
      continue;
    }
    const auto hits = static_cast<unsigned>(_mm256_movemask_epi8(hit));
    const auto newlines = static_cast<unsigned>(_mm256_movemask_epi8(line_end));
    const auto highs = static_cast<unsigned>(_mm256_movemask_epi8(here));
    if (s.chunk(i, hits, newlines, highs)) {
      i = n;
      break;
    }
  }
  s.high |= static_cast<unsigned>(_mm256_movemask_epi8(high));
  return i;
}

bool has_avx2() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
}
#endif

// The same sixteen at a time with SSE2, which every x86-64 has.
std::size_t scan_sse2(Scanning& s, std::size_t from) {
  std::size_t i = from;
#if defined(__SSE2__)
  const char* const p = s.text.data();
  const std::size_t n = s.text.size();
  const __m128i e = _mm_set1_epi8('e');
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i colon = _mm_set1_epi8(':');
  const __m128i newline = _mm_set1_epi8('\n');
  for (; i + 17 <= n; i += 16) {
    const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i - 1));
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
    const __m128i hit =
        _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(before, e), _mm_cmpeq_epi8(here, quote)),
                      _mm_cmpeq_epi8(next, colon));
    const auto hits = static_cast<unsigned>(_mm_movemask_epi8(hit));
    const auto newlines = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(here, newline)));
    const auto highs = static_cast<unsigned>(_mm_movemask_epi8(here));
    if (s.chunk(i, hits, newlines, highs)) return n;
  }
#endif
  return i;
}

}  // namespace

LineScan scan_line(std::string_view text) {
  Scanning s{text, {}, 0};
  if (text.empty()) return s.scan;
  // No key ends at the first byte, so the passes start after it.
  if (text[0] == '\n') {
    s.scan.length = 1;
    s.scan.ended = true;
    return s.scan;
  }
  s.high = static_cast<unsigned char>(text[0]) & 0x80;
  std::size_t i = 1;
#if defined(__x86_64__)
  if (has_avx2()) i = scan_avx2(s, i);
#endif
  if (!s.scan.ended) i = scan_sse2(s, i);
  for (; !s.scan.ended && i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      s.scan.length = i + 1;
      s.scan.ended = true;
    } else {
      s.high |= static_cast<unsigned char>(c) & 0x80;
      if (c == '"' && i + 1 < text.size() && text[i + 1] == ':')
        probe_key_end(text, i, s.scan.probes);
    }
  }
  if (!s.scan.ended) s.scan.length = text.size();
  s.scan.ascii = s.high == 0;
  return s.scan;
}

}  // namespace korvo_index::internal
