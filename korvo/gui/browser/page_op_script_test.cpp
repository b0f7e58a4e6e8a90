// Each page operation's script call, as the agent page script receives it.
#include "korvo/gui/browser/page_op_script.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace korvo::gui::browser {
namespace {

namespace op = ctl::op;

// Compares each operation's script as exact text, so argument order, nulls and line breaks are all
// pinned down. A change to a list in page_op_script.cpp has to be made here and in the page script
// too.
TEST(PageOpScript, EachOperationBecomesItsCall) {
  struct Case {
    ctl::PageOp op;
    // Optional, so that "no script" is a different expectation from an empty script.
    std::optional<std::string> script;
  };
  // Fields a case leaves out keep their defaults and show up as null or false, which is how the
  // table checks that positions hold. Wait appears with a timeout of 0 and with none, since the
  // two must give 0 and null.
  const std::vector<Case> cases = {
      {op::Snapshot{}, R"(__korvo.run(7,"snapshot",[]))"},
      {op::Html{}, R"(__korvo.run(7,"html",[null]))"},
      {op::Text{.selector = "main"}, R"(__korvo.run(7,"text",["main"]))"},
      {op::Click{.selector = "#go"}, R"(__korvo.run(7,"click",["#go"]))"},
      {op::Scroll{.direction = ctl::ScrollDirection::Down}, R"(__korvo.run(7,"scroll",["down",null,null,null]))"},
      {op::Scroll{.pixels = 40, .selector = "@2", .within = "#box"},
       R"(__korvo.run(7,"scroll",[null,40,"@2","#box"]))"},
      {op::Drag{.at = ctl::Point{-5, 12}, .by = ctl::Point{30, -4}},
       R"(__korvo.run(7,"drag",[null,[-5,12],null,[30,-4]]))"},
      {op::Drag{.from = "#a", .to = "#b"}, R"(__korvo.run(7,"drag",["#a",null,"#b",null]))"},
      {op::Fill{.selector = "@0", .text = "hi"}, R"(__korvo.run(7,"fill",["@0","hi"]))"},
      {op::Press{.key = "Enter"}, R"(__korvo.run(7,"press",["Enter",null]))"},
      {op::Wait{.selector = ".x", .gone = true, .timeout_ms = 0}, R"(__korvo.run(7,"wait",[".x",true,0]))"},
      {op::Wait{.selector = ".x"}, R"(__korvo.run(7,"wait",[".x",false,null]))"},
      {op::Eval{.code = "document.title"}, "__korvo.eval(7,async()=>(\ndocument.title\n))"},
      {op::Eval{.code = "const x = 1; return x", .body = true},
       "__korvo.eval(7,async()=>{\nconst x = 1; return x\n})"},
      {op::Console{}, std::nullopt},
      {op::Network{.clear = true}, std::nullopt},
      {op::Back{}, std::nullopt},
      {op::Forward{}, std::nullopt},
      {op::Reload{}, std::nullopt},
  };
  for (const Case& c : cases) {
    // Names the operation in a failure, as the cases share one assertion.
    SCOPED_TRACE(std::string(ctl::page_op_name(c.op)));
    EXPECT_EQ(page_op_script(7, c.op), c.script);
  }
  // The largest 64-bit id must come out digit for digit; passing through a double on the way would
  // round it.
  EXPECT_EQ(page_op_script(18446744073709551615u, op::Snapshot{}),
            R"(__korvo.run(18446744073709551615,"snapshot",[]))");
}

}  // namespace
}  // namespace korvo::gui::browser
