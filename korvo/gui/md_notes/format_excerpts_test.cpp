// The prompt text of a batch of notes: the two-note example against its golden file, and the
// single note, carriage returns and blank bodies.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "korvo/gui/md_notes/excerpt_note.h"

namespace korvo::gui::md_notes {
namespace {

// Binary mode keeps the line ends as stored. A file that cannot be opened gives an empty string,
// so the comparison fails instead of passing unnoticed.
std::string golden(const char* name) {
  std::ifstream in(std::string(KORVO_MD_NOTES_TESTDATA) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every note gets the same id and path, as the formatter reads just the lines, quote and body and
// takes the path from its own argument.
ExcerptNote note(std::optional<std::pair<std::uint32_t, std::uint32_t>> lines, std::string quote,
                 std::string body) {
  return ExcerptNote{.id = 1,
                     .endpoint = "local",
                     .path = "docs/guide.md",
                     .lines = lines,
                     .quote = std::move(quote),
                     .body = std::move(body),
                     .sent_to = {}};
}

// The second note has an empty line inside its quote and spaces around its body, so the golden
// text covers both the bare ">" and the trimming.
TEST(FormatExcerpts, TwoNotesMatchTheGoldenText) {
  const std::vector<ExcerptNote> notes = {
      note(std::pair{4u, 4u}, "Run it twice.", "Once is enough."),
      note(std::nullopt, "a\n\nb", " Fix the list. ")};
  EXPECT_EQ(format_excerpts("docs/guide.md", notes), golden("two_notes_prompt.txt"));
}

TEST(FormatExcerpts, Cases) {
  struct Case {
    const char* what;
    std::vector<ExcerptNote> notes;
    std::string want;
  };
  // In the carriage return case the quote splits into "a", an empty line and "b"; its closing
  // newline does not open a fourth line.
  const std::vector<Case> cases = {
      {"one note is not numbered",
       {note(std::pair{2u, 5u}, "x", "y")},
       "A note on docs/guide.md:\n\nLines 2-5:\n> x\ny"},
      {"a line of only a carriage return is empty",
       {note(std::pair{3u, 3u}, "a\r\n\r\nb\r\n", "fix")},
       "A note on docs/guide.md:\n\nLine 3:\n> a\n>\n> b\nfix"},
      {"a blank last body is trimmed away",
       {note(std::pair{1u, 1u}, "a", "b"), note(std::nullopt, "q", " \n\t ")},
       "2 notes on docs/guide.md:\n\n1. Line 1:\n> a\nb\n\n2. Excerpt:\n> q"},
      {"an empty quote adds nothing",
       {note(std::nullopt, "", "body")},
       "A note on docs/guide.md:\n\nExcerpt:\nbody"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_excerpts("docs/guide.md", c.notes), c.want) << c.what;
  }
}

}  // namespace
}  // namespace korvo::gui::md_notes
