#include "tools/codec_tool/codec_tool.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "korvo_client/codec.h"
#include "testing/temp_dir.h"

namespace codec_tool {
namespace {

namespace sm = korvo_client::server_message;
namespace frame = korvo_protocol::frame;

struct Result {
  int status;
  std::string out;
  std::string err;
};

Result run_tool(std::vector<std::string_view> args) {
  std::ostringstream out, err;
  const int status = run(args, out, err);
  return {status, out.str(), err.str()};
}

std::string payload(const korvo_client::ServerMessage& msg, std::uint32_t version) {
  std::vector<std::uint8_t> bytes;
  korvo_client::codec::encode(msg, bytes, version);
  return std::string(bytes.begin(), bytes.end());
}

frame::FrameData two_rows() {
  frame::FrameData f;
  f.width = 4;
  f.height = 2;
  // A wide symbol covers the cell after it; a blank cell shows as a space.
  f.cells = {{"\u4e2d", 0, 0, 0}, {"", 0, 0, 0},  {"", 0, 0, 0}, {"a", 0, 0, 0},
             {"x", 0, 0, 0},      {"y", 0, 0, 0}, {"", 0, 0, 0}, {"", 0, 0, 0}};
  f.hyperlinks = {{0, 1, "https://example.com"}};
  f.cursor = frame::Cursor{3, 1};
  f.cursor_visible = true;
  return f;
}

TEST(CodecTool, EncodePrintsTheDaemonsExampleBytes) {
  const Result r = run_tool({"encode"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "Hello 20 159x43: 00 14 9F 2B\n"
            "Hello 20 300x60: 00 14 FB 2C 01 3C\n"
            "Key a: 01 0F 61 00 00 00\n"
            "Paste hi: 03 02 68 69\n"
            "TerminalColors absent: 0C 00\n"
            "DockRequest: 07 00 01 01 00 00 00\n"
            "Mouse left down 10,0: 02 00 00 0A 00 00\n"
            "integer 20: 14\n"
            "integer 250: FA\n"
            "integer 251: FB FB 00\n"
            "integer 300: FB 2C 01\n"
            "integer 70000: FC 70 11 01 00\n"
            "integer 5000000000: FD 00 F2 05 2A 01 00 00 00\n");
}

TEST(CodecTool, DecodeDescribesAFrameUnderEitherVersion) {
  korvo_testing::TempDir dir;
  const std::string v20 = (dir.path() / "v20.bin").string();
  const std::string v18 = (dir.path() / "v18.bin").string();
  korvo_testing::write_file(v20, payload(sm::FrameData{two_rows()}, 20));
  korvo_testing::write_file(v18, payload(sm::SequencedFrame{7, two_rows()}, 18));
  const std::string frame_lines =
      "width: 4\nheight: 2\ncells: 8\ncursor: 3,1 (visible)\nfirst row: \u4e2d a\n";

  Result r = run_tool({"decode", v20});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "variant: FrameData (2)\n" + frame_lines);

  r = run_tool({"decode", v18, "--protocol", "18"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "variant: SequencedFrame (16)\nsequence: 7\n" + frame_lines);

  // The old form read as the new one takes the cursor's tag for a hyperlink count.
  r = run_tool({"decode", v18});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.starts_with("decode error: ")) << r.out;
}

TEST(CodecTool, RepeatEndsWithTheMeanDecodeTime) {
  korvo_testing::TempDir dir;
  const std::string file = (dir.path() / "notice.bin").string();
  korvo_testing::write_file(file, payload(sm::Notice{"hi"}, 20));
  const Result r = run_tool({"decode", file, "--repeat", "5"});
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(r.out.starts_with("variant: Notice (4)\ndecode_ns_per_frame ")) << r.out;
  EXPECT_EQ(r.out.back(), '\n');
}

TEST(CodecTool, ReportsTheDecodeError) {
  korvo_testing::TempDir dir;
  const std::string file = (dir.path() / "bad.bin").string();
  korvo_testing::write_file(file, "\x15");
  const Result r = run_tool({"decode", file});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "decode error: invalid value: integer `21`, expected variant index 0 <= i < 21\n");
}

TEST(CodecTool, BadUsageAndUnreadableFilesExitWith2) {
  korvo_testing::TempDir dir;
  const std::string missing = (dir.path() / "missing.bin").string();
  const std::string directory = dir.path().string();
  const struct {
    std::vector<std::string_view> args;
    std::string complaint;
  } kCases[] = {
      {{}, "missing command"},
      {{"frob"}, "unknown command frob"},
      {{"encode", "x"}, "encode takes no arguments"},
      {{"decode"}, "decode needs a FILE"},
      {{"decode", "a", "b"}, "unexpected argument b"},
      {{"decode", "a", "--fast"}, "unexpected argument --fast"},
      {{"decode", "a", "--repeat"}, "--repeat needs a number"},
      {{"decode", "a", "--repeat", "0"}, "--repeat needs a count of at least 1"},
      {{"decode", "a", "--protocol", "x18"}, "--protocol needs a version number"},
      {{"decode", missing}, "cannot read " + missing},
      {{"decode", directory}, "cannot read " + directory},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.complaint);
    const Result r = run_tool(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.complaint), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace codec_tool
