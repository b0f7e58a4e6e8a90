// tools/codec_tool/codec_tool.cpp — argument handling, file reading and printing for
// `korvo-codec-tool`. The decoding itself is the client library's own.
#include "tools/codec_tool/codec_tool.h"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "korvo_client/codec.h"
#include "korvo_client/wire.h"
#include "korvo_protocol/frame.h"

namespace codec_tool {

namespace {

namespace cm = korvo_client::client_message;
namespace frame = korvo_protocol::frame;
using korvo_client::ClientMessage;
using Bytes = std::vector<std::uint8_t>;

constexpr std::string_view kUsage =
    "usage: korvo-codec-tool decode FILE [--protocol VERSION] [--repeat N]\n"
    "       korvo-codec-tool encode\n"
    "decode reads one ServerMessage payload (the bytes after the 4-byte frame length).\n";

// A payload is at most one frame; a bigger file is not one and is refused before it is read.
constexpr std::uintmax_t kMaxPayload = 64 * 1024 * 1024;

// Indexed by the variant's index(), so the order here must follow the alternatives of
// ServerMessage. A name too many does not compile; one too few leaves an empty name at the end.
constexpr std::array<std::string_view, korvo_client::kServerMessageVariants> kServerNames = {
    "Welcome",         "ShellSidebars",  "FrameData",      "FrameDiff",        "Notice",
    "SoundSignal",     "Clipboard",      "OpenUrl",        "SwitchSession",    "Unnamed9",
    "ServerShutdown",  "Ready",          "DockRect",       "Workspaces",       "Unnamed14",
    "MachineForm",     "SequencedFrame", "KeepaliveReply", "EndpointIdentity", "RefreshHint",
    "ClipboardTracked"};

// Two upper-case digits per byte, parted by single blanks: the bytes 20 and 251 give "14 FB". No
// bytes give "".
std::string hex(const Bytes& bytes) {
  std::string s;
  for (std::uint8_t b : bytes) s += fmt::format("{}{:02X}", s.empty() ? "" : " ", b);
  return s;
}

// The row as a terminal shows it: a blank cell is a space, a wide symbol covers the next cell.
std::string first_row(const frame::FrameData& f) {
  std::string row;
  // Bounded by the cells really present as well as the width, so a frame with fewer cells than its
  // width is not read past its end.
  const std::size_t n = std::min<std::size_t>(f.width, f.cells.size());
  for (std::size_t c = 0; c < n; ++c) {
    const std::string_view symbol = f.cells[c].symbol;
    row += symbol.empty() ? " " : symbol;
    // A wide symbol in cell 0 makes the loop go on at cell 2; the covered cell would otherwise add
    // a space that no terminal shows.
    if (korvo_protocol::symbol_width(symbol) >= 2) ++c;
  }
  while (!row.empty() && row.back() == ' ') row.pop_back();
  // Trailing blanks are gone by now, so a row of blank cells comes back as "".
  return row;
}

std::string describe_frame(const frame::FrameData& f) {
  std::string cursor = "none";
  if (f.cursor) {
    // Printed in the stored order of the pair, for example "3,7 (hidden)"; a frame without a
    // cursor keeps "none".
    cursor = fmt::format("{},{} ({})", f.cursor->first, f.cursor->second,
                         f.cursor_visible ? "visible" : "hidden");
  }
  return fmt::format("width: {}\nheight: {}\ncells: {}\ncursor: {}\nfirst row: {}\n", f.width,
                     f.height, f.cells.size(), cursor, first_row(f));
}

// Takes plain decimal digits only. "20x" stops before the x and fails the end check, "-1" has no
// digit at its start, and a value beyond 64 bits sets ec; each gives nullopt.
std::optional<std::uint64_t> parse_number(std::string_view s) {
  std::uint64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

std::optional<Bytes> read_file(const std::filesystem::path& path, std::ostream& err) {
  std::error_code ec;
  // The error_code overload reports a missing file through ec instead of throwing, so the user
  // gets a message and exit status 2.
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    err << fmt::format("korvo-codec-tool: cannot read {}: {}\n", path.string(), ec.message());
    return std::nullopt;
  }
  // Checked before the buffer is allocated. A file of exactly 67108864 bytes still passes.
  if (size > kMaxPayload) {
    err << fmt::format("korvo-codec-tool: {} is {} bytes, more than one frame's 64 MiB\n",
                       path.string(), size);
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  Bytes bytes(static_cast<std::size_t>(size));
  // read() fails when fewer than size bytes arrive, so a file that shrank since the size was taken
  // is reported, not returned half filled. An empty file passes and is left to the decoder to
  // judge.
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
    err << fmt::format("korvo-codec-tool: cannot read {}\n", path.string());
    return std::nullopt;
  }
  return bytes;
}

int usage(std::ostream& err, std::string_view problem) {
  err << "korvo-codec-tool: " << problem << "\n" << kUsage;
  return 2;
}

// Returns 0 for a decoded payload, 1 for bytes that do not decode, and 2 for wrong arguments or an
// unreadable file, so a script can tell a bad payload from a bad call.
int decode(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  std::optional<std::string_view> file;
  std::uint32_t version = korvo_client::codec::kProtocolVersion;
  std::uint64_t repeat = 0;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    if (a == "--protocol" || a == "--repeat") {
      // Tested before the index moves on, because the next line reads the following word.
      if (i + 1 == args.size()) return usage(err, fmt::format("{} needs a number", a));
      // Stepping i here also keeps the number from being taken for FILE in the next round.
      const auto n = parse_number(args[++i]);
      if (a == "--protocol") {
        // The range is tested before the cast; 4294967296 would otherwise wrap to version 0.
        if (!n || *n > UINT32_MAX) return usage(err, "--protocol needs a version number");
        version = static_cast<std::uint32_t>(*n);
      } else {
        if (!n || *n == 0) return usage(err, "--repeat needs a count of at least 1");
        repeat = *n;
      }
    } else if (a.starts_with("--") || file) {
      // A second file name ends here too, since file is already set.
      return usage(err, fmt::format("unexpected argument {}", a));
    } else {
      file = a;
    }
  }
  if (!file) return usage(err, "decode needs a FILE");
  const auto bytes = read_file(std::filesystem::path(*file), err);
  if (!bytes) return 2;

  auto msg = korvo_client::codec::decode_server(*bytes, version);
  if (!msg) {
    // A decode error is the tool's answer about the payload, so it goes to out; err carries usage
    // and file problems.
    out << "decode error: " << msg.error().message() << "\n";
    return 1;
  }
  out << describe(*msg);
  if (repeat > 0) {
    // The clock starts after the first decode and the printing, so neither is counted.
    const auto start = std::chrono::steady_clock::now();
    for (std::uint64_t i = 0; i < repeat; ++i) {
      // The message is destroyed within each round, so the time covers freeing it as well as
      // building it.
      auto again = korvo_client::codec::decode_server(*bytes, version);
      if (!again) return 1;  // the same bytes decoded a moment ago: cannot happen
    }
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    // An average over the rounds: 1000 rounds in 2500000 ns print 2500.
    out << fmt::format("decode_ns_per_frame {:.0f}\n", took.count() / static_cast<double>(repeat));
  }
  return 0;
}

int encode(std::ostream& out) {
  const std::uint32_t v = korvo_client::codec::kProtocolVersion;
  const struct {
    std::string_view name;
    ClientMessage msg;
  } kMessages[] = {
      {"Hello 20 159x43", cm::Hello{v, 159, 43}},
      {"Hello 20 300x60", cm::Hello{v, 300, 60}},
      {"Key a", cm::Key{{.code = korvo_client::KeyCode::character(U'a')}}},
      {"Paste hi", cm::Paste{"hi"}},
      {"TerminalColors absent", cm::TerminalColors{}},
      {"DockRequest", cm::DockRequest{}},
      {"Mouse left down 10,0",
       cm::Mouse{{.kind = {korvo_client::MouseKind::Kind::Down, korvo_client::MouseButton::Left},
                  .column = 10}}},
  };
  // Each message gets a fresh buffer, so a line shows the bytes of that message alone.
  for (const auto& m : kMessages) {
    Bytes bytes;
    korvo_client::codec::encode(m.msg, bytes);
    out << m.name << ": " << hex(bytes) << "\n";
  }
  // The values grow past one, two and four bytes (300, 70000, 5000000000), yet all go through the
  // same u64 writer, so the lines show how its output changes with the value.
  for (std::uint64_t n : {20ull, 250ull, 251ull, 300ull, 70000ull, 5000000000ull}) {
    Bytes bytes;
    korvo_client::wire::Writer(bytes).u64(n);
    out << "integer " << n << ": " << hex(bytes) << "\n";
  }
  return 0;
}

}  // namespace

std::string describe(const korvo_client::ServerMessage& msg) {
  // A FrameData message, at index 2, starts with "variant: FrameData (2)". Variants without a
  // frame get this line alone.
  std::string s = fmt::format("variant: {} ({})\n", kServerNames[msg.index()], msg.index());
  namespace sm = korvo_client::server_message;
  if (const auto* f = std::get_if<sm::FrameData>(&msg)) s += describe_frame(f->frame);
  if (const auto* f = std::get_if<sm::SequencedFrame>(&msg)) {
    s += fmt::format("sequence: {}\n", f->sequence) + describe_frame(f->frame);
  }
  return s;
}

// args must not include the program name: its first word is taken as the command. The result is
// meant as the exit status.
int run(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return usage(err, "missing command");
  // With "decode" alone the subspan is empty, and decode() itself reports the missing FILE.
  if (args[0] == "decode") return decode(args.subspan(1), out, err);
  if (args[0] == "encode") {
    if (args.size() > 1) return usage(err, "encode takes no arguments");
    return encode(out);
  }
  return usage(err, fmt::format("unknown command {}", args[0]));
}

}  // namespace codec_tool
