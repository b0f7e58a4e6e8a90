// The first use of the grammar set from many threads at once: the set is built once, each
// grammar's rules and patterns are compiled once while the other threads wait or share them, and
// every thread gets the operations one thread alone gets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "korvo/gui/highlight/textmate/parse_state.h"
#include "korvo/gui/highlight/textmate/syntax_set.h"

namespace {

using namespace korvo::gui::highlight::textmate;

constexpr int kThreads = 8;

std::string read_corpus(const char* name) {
  std::ifstream in(std::filesystem::path(KORVO_TM_CORPUS_DIR) / name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every line's operations, or its error's message, in order.
std::vector<std::string> parse_all(const SyntaxSet& set, std::string_view key,
                                   std::string_view text) {
  std::vector<std::string> out;
  const Syntax* syntax = set.find_by_extension(key);
  if (syntax == nullptr) return {"no syntax"};
  ParseState state(*syntax);
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    const std::string line(text.substr(0, nl + 1));
    text.remove_prefix(nl + 1);
    auto ops = state.parse_line(line);
    if (!ops) {
      out.push_back("error: " + ops.error().message());
      continue;
    }
    std::string s;
    for (const auto& [offset, op] : *ops) {
      s += std::to_string(offset);
      s += op.kind() == ScopeStackOp::Kind::Push ? " +" + std::string(op.scope().name())
                                                 : " -" + std::to_string(op.count());
      s += ';';
    }
    out.push_back(std::move(s));
  }
  return out;
}

TEST(FirstUse, EightThreadsGetTheOperationsOfOne) {
  // Markdown with fences of other languages, and JavaScript with JSX and TypeScript.
  const struct {
    const char* file;
    const char* key;
  } kTexts[] = {{"notes.md", "md"}, {"component.jsx", "js"}, {"service.ts", "js"}};
  std::vector<std::string> texts;
  for (const auto& t : kTexts) texts.push_back(read_corpus(t.file));

  std::vector<std::vector<std::string>> alone;
  {
    auto set = SyntaxSet::build_default();
    ASSERT_TRUE(set);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      alone.push_back(parse_all(**set, kTexts[i].key, texts[i]));
      for (const auto& line : alone.back())
        EXPECT_FALSE(line.starts_with("error")) << kTexts[i].file << ": " << line;
    }
  }

  auto set = SyntaxSet::build_default();
  ASSERT_TRUE(set);
  std::vector<std::vector<std::vector<std::string>>> results(kThreads);
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      // Each thread takes the texts from a different one first, so that every grammar has its
      // first use raced.
      results[t].resize(texts.size());
      for (std::size_t k = 0; k < texts.size(); ++k) {
        const std::size_t i = (k + static_cast<std::size_t>(t)) % texts.size();
        results[t][i] = parse_all(**set, kTexts[i].key, texts[i]);
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(results[t][i], alone[i]) << "thread " << t << ", " << kTexts[i].file;
    }
  }
}

TEST(FirstUse, TheDefaultSetIsBuiltOnceForAllThreads) {
  std::vector<const SyntaxSet*> seen(kThreads);
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      seen[t] = &default_syntax_set();
    });
  }
  for (auto& th : threads) th.join();
  for (const SyntaxSet* s : seen) EXPECT_EQ(s, &default_syntax_set());
  EXPECT_NE(default_syntax_set().find_by_extension("md"), nullptr);
}

}  // namespace
