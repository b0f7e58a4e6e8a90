// The batch reads and writes of cells and symbols against the checked primitives they stand for:
// whatever the bytes (every shape of symbol and integer, bad UTF-8, wrong widths, cut anywhere,
// a budget that runs out anywhere), the batch gives the same cells, the same error, the same
// position and the same budget as reading each field on its own.
#include "korvo_client/wire.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "korvo_protocol/frame.h"

namespace korvo_client::wire {
namespace {

using korvo_protocol::frame::CellData;
using korvo_protocol::frame::Symbol;
using Bytes = std::vector<std::uint8_t>;

// A field's bytes as a daemon might send them, in the shortest form or not, good or bad.
Bytes symbol_bytes(std::mt19937& rng) {
  static const std::vector<Bytes> kBodies = {
      {},
      {'a'},
      {0xC3, 0xA9},                                            // é
      {0xE4, 0xB8, 0xAD},                                      // 中
      {0xF0, 0x9F, 0x9A, 0x80},                                // 🚀
      {0xE2, 0x9D, 0xA4, 0xEF, 0xB8, 0x8F, 'a'},               // seven bytes
      {0xF0, 0x9F, 0x91, 0xA8, 0xE2, 0x80, 0x8D, 0xF0, 0x9F},  // nine, cut inside a sequence
      {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'},
      {0xC0, 0x80},              // overlong
      {0x80},                    // stray continuation
      {0xED, 0xA0, 0x80},        // surrogate
      {0xF4, 0x90, 0x80, 0x80},  // past U+10FFFF
  };
  Bytes out;
  const Bytes& body = kBodies[rng() % kBodies.size()];
  if (rng() % 16 == 0) {
    out = {kMarker16, static_cast<std::uint8_t>(body.size()), 0};  // a length in a wider form
  } else {
    Writer(out).length(body.size());
  }
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

Bytes integer_bytes(std::mt19937& rng) {
  switch (rng() % 10) {
    case 0:
      return {static_cast<std::uint8_t>(rng() % 251)};
    case 1:
      return {kMarker16, static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng())};
    case 2:
      return {kMarker32, 0x80, 0x80, 0x80, static_cast<std::uint8_t>(rng())};
    case 3:
      return {kMarker64, 1, 0, 0, 0, 0, 0, 0, 0};
    case 4:
      return {kMarker128};
    case 5:
      return {kMarkerReserved};
    default: {
      Bytes out;
      Writer(out).u32(rng() % 2 ? rng() % 251 : 0x02000000u | (rng() & 0xFFFFFF));
      return out;
    }
  }
}

Bytes cells_bytes(std::mt19937& rng, std::size_t count) {
  Bytes out;
  for (std::size_t i = 0; i < count; ++i) {
    for (const Bytes& field :
         {symbol_bytes(rng), integer_bytes(rng), integer_bytes(rng), integer_bytes(rng)}) {
      out.insert(out.end(), field.begin(), field.end());
    }
  }
  return out;
}

struct Outcome {
  bool ok = false;
  std::vector<CellData> cells;
  std::optional<codec::DecodeError> error;
  std::size_t remaining = 0;
  std::uint64_t used = 0;

  friend bool operator==(const Outcome&, const Outcome&) = default;
};

Outcome finish(const Reader& r, bool ok, std::vector<CellData> cells) {
  Outcome o{ok, std::move(cells), std::nullopt, r.remaining(), r.budget_used()};
  if (!ok) {
    o.error = r.error();
    o.cells.clear();  // what a failed read leaves behind means nothing
  }
  return o;
}

Outcome one_field_at_a_time(const Bytes& input, std::size_t count, std::uint64_t budget) {
  Reader r(input, budget);
  std::vector<CellData> cells(count);
  bool ok = true;
  for (CellData& c : cells) {
    ok = r.symbol(c.symbol) && r.u32(c.fg) && r.u32(c.bg) && r.u16(c.mods);
    if (!ok) break;
  }
  return finish(r, ok, std::move(cells));
}

Outcome in_one_batch(const Bytes& input, std::size_t count, std::uint64_t budget) {
  Reader r(input, budget);
  std::vector<CellData> cells(count);
  const bool ok = r.cells(cells.data(), cells.size());
  return finish(r, ok, std::move(cells));
}

TEST(WireCells, BatchReadsEqualTheFieldByFieldReadsWhateverTheBytes) {
  std::mt19937 rng(20261217);
  for (int trial = 0; trial < 300; ++trial) {
    const std::size_t count = 1 + rng() % 40;
    const Bytes full = cells_bytes(rng, count);
    // Cut anywhere, and a budget that ends anywhere (the whole one included).
    for (std::size_t cut : {full.size(), static_cast<std::size_t>(rng() % (full.size() + 1))}) {
      const Bytes input(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
      for (std::uint64_t budget : {kDecodeBudget, std::uint64_t{rng() % (count * 40 + 1)}}) {
        SCOPED_TRACE(testing::Message()
                     << "trial " << trial << " cut " << cut << " budget " << budget);
        ASSERT_EQ(in_one_batch(input, count, budget), one_field_at_a_time(input, count, budget));
      }
    }
  }
}

TEST(WireCells, BatchSymbolReadsEqualOneByOne) {
  std::mt19937 rng(7);
  for (int trial = 0; trial < 300; ++trial) {
    const std::size_t count = 1 + rng() % 40;
    Bytes full;
    for (std::size_t i = 0; i < count; ++i) {
      const Bytes s = symbol_bytes(rng);
      full.insert(full.end(), s.begin(), s.end());
    }
    const Bytes input(full.begin(),
                      full.begin() + static_cast<std::ptrdiff_t>(
                                         rng() % 4 ? full.size() : rng() % (full.size() + 1)));
    const std::uint64_t budget = rng() % 2 ? kDecodeBudget : rng() % (count * 16 + 1);
    SCOPED_TRACE(testing::Message() << "trial " << trial);
    Reader batch(input, budget), single(input, budget);
    std::vector<Symbol> got(count), want(count);
    const bool batch_ok = batch.symbols(got.data(), count);
    bool single_ok = true;
    for (Symbol& s : want) {
      if (!(single_ok = single.symbol(s))) break;
    }
    ASSERT_EQ(batch_ok, single_ok);
    EXPECT_EQ(batch.remaining(), single.remaining());
    EXPECT_EQ(batch.budget_used(), single.budget_used());
    if (batch_ok) {
      EXPECT_EQ(got, want);
    } else {
      EXPECT_EQ(batch.error(), single.error()) << batch.error().debug();
    }
  }
}

// Long symbols take the field-by-field writes; the bytes are the same either way.
TEST(WireCells, BatchWritesEqualTheFieldByFieldWrites) {
  const std::vector<CellData> cells = {
      {"a", 0, 0x02102030, 0},
      {"", 0x01000007, 0, 64},
      {"\U0001F468\u200D\U0001F4BB", 0xFFFFFFFF, 251, 65535},
      {"\u4e2d", 250, 65536, 300},
      {std::string(300, 'y'), 1, 2, 3},
  };
  std::vector<CellData> many;
  for (int i = 0; i < 300; ++i) many.push_back(cells[static_cast<std::size_t>(i) % cells.size()]);
  Bytes batch, single;
  Writer(batch).cells(many.data(), many.size());
  Writer one(single);
  for (const CellData& c : many) {
    one.text(c.symbol);
    one.u32(c.fg);
    one.u32(c.bg);
    one.u16(c.mods);
  }
  EXPECT_EQ(batch, single);
  std::vector<Symbol> symbols;
  for (const CellData& c : many) symbols.push_back(c.symbol);
  Bytes symbols_batch, symbols_single;
  Writer(symbols_batch).symbols(symbols.data(), symbols.size());
  for (const Symbol& s : symbols) Writer(symbols_single).text(s);
  EXPECT_EQ(symbols_batch, symbols_single);
}

}  // namespace
}  // namespace korvo_client::wire
