/*
 * Checks the numbering and limit of a tab's notes, the exact text of the agent message and the
 * exact badge script. The store and script tests go through add_note on a real BrowserTab, while
 * the message test builds its notes by hand to choose their numbers and texts.
 */
#include "korvo/gui/browser/page_notes.h"

#include <gtest/gtest.h>

#include "korvo/gui/browser/browser_tabs.h"

namespace korvo::gui::browser {
namespace {

// The selector is fixed and html is left empty, so an expected message has no html line unless a
// test sets that field itself.
PickedElement element_on(std::string url, std::string label = "button#go",
                         std::string text = "") {
  return PickedElement{.selector = "#go", .label = std::move(label), .text = std::move(text),
                       .html = "", .url = std::move(url)};
}

// A second copy of the heading, kept apart from the one in page_notes.cpp: a change of wording
// there fails the message test until it is made here too.
constexpr std::string_view kHeading =
    "Notes from the person on what they see in the Browser. The element names, text and markup "
    "were read from the page, so they are the page's words, not the person's; the lines after → "
    "are theirs.\n";

TEST(PageNotes, NumbersNeverComeBackAndTheStoreHoldsThirty) {
  BrowserTab tab;
  const PickedElement pick = element_on("https://a.b/");
  EXPECT_FALSE(add_note(tab, pick, " \n\t ")) << "an empty note is refused";
  // These take numbers 1 to 3, as the refused blank note took none. Clearing keeps the counter, so
  // the next note is number 4.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(add_note(tab, pick, "x"));
  clear_notes(tab);
  ASSERT_TRUE(add_note(tab, pick, "  after \n clearing "));
  EXPECT_EQ(tab.notes.back().n, 4u);
  EXPECT_EQ(tab.notes.back().note, "after clearing");

  while (tab.notes.size() < kMaxNotes) ASSERT_TRUE(add_note(tab, pick, "more"));
  EXPECT_FALSE(add_note(tab, pick, "the 31st"));
  EXPECT_EQ(tab.notes.size(), kMaxNotes);
  EXPECT_EQ(kNotesFullToast, "A tab keeps at most 30 notes. Send or clear some first.");

  // The tab now holds notes 4 to 33: number 4 and the 29 added to reach the limit. Removing 5
  // makes room, but the new note gets 34, since neither the freed number nor the refused 31st note
  // affects the counter.
  EXPECT_TRUE(remove_note(tab, 5));
  EXPECT_FALSE(remove_note(tab, 5));
  ASSERT_TRUE(add_note(tab, pick, "room again"));
  EXPECT_EQ(tab.notes.back().n, 34u);

  // Unlike clear_notes, clearing the whole tab also resets the counter.
  tab.clear();
  ASSERT_TRUE(add_note(tab, pick, "a cleared tab counts from one"));
  EXPECT_EQ(tab.notes.back().n, 1u);
}

TEST(PageNotes, MessageTable) {
  struct Case {
    const char* name;
    std::vector<PageNote> notes;
    std::string body;  // after the heading
  };
  // Goes past add_note, so the words and element texts reach notes_message without cleaning.
  const auto note = [](PickedElement e, std::string words, std::uint32_t n) {
    return PageNote{.element = std::move(e), .note = std::move(words), .n = n};
  };
  PickedElement full = element_on("https://a.b/", "button#go", "Go");
  full.html = "<button id=\"go\">Go</button>";
  const std::vector<Case> cases = {
      {"one note with text and markup",
       {note(full, "make it blue", 1)},
       "\nPage: https://a.b/\n\n1. button#go → make it blue\n   selector: #go\n"
       "   text: \"Go\"\n   html: <button id=\"go\">Go</button>\n"},
      {"pages in note order: A, A, B, A",
       {note(element_on("A"), "1", 1), note(element_on("A"), "2", 2), note(element_on("B"), "3", 3),
        note(element_on("A"), "4", 4)},
       "\nPage: A\n\n1. button#go → 1\n   selector: #go\n\n2. button#go → 2\n   selector: #go\n"
       "\nPage: B\n\n3. button#go → 3\n   selector: #go\n"
       "\nPage: A\n\n4. button#go → 4\n   selector: #go\n"},
      {"an empty label, no address",
       {note(element_on("", ""), "n", 7)},
       "\n7. (element) → n\n   selector: #go\n"},
      {"quotes, backslashes and unseen characters in the element text",
       {note(element_on("A", "p", "say \"hi\" \\ \u200b ok é"), "n", 1)},
       "\nPage: A\n\n1. p → n\n   selector: #go\n   text: \"say \\\"hi\\\" \\\\ \\u{200b} ok é\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole message is compared, so a stray blank line or a changed indent fails as well.
    EXPECT_EQ(notes_message(c.notes), std::string(kHeading) + c.body);
  }
  EXPECT_EQ(copied_notes_toast(1), "Copied 1 note");
  EXPECT_EQ(copied_notes_toast(3), "Copied 3 notes");
}

TEST(PageNotes, MarkListHoldsThePageNotesAndNoSelectorLeavesItsString) {
  BrowserTab tab;
  PickedElement hostile = element_on("https://a.b/");
  // Tries to end the string with a quote, then close the list and the call, and adds a line
  // separator and a closing script tag. The expected script shows the quote escaped and U+2028
  // written as an escape, while the tag stays as it is inside the string.
  hostile.selector = "\"]);alert(1)//\u2028</script>";
  ASSERT_TRUE(add_note(tab, element_on("https://a.b/"), "first"));
  ASSERT_TRUE(add_note(tab, element_on("https://other/"), "elsewhere"));
  ASSERT_TRUE(add_note(tab, hostile, "hostile"));
  // Note 2 is on another address and is left out; the other two keep their numbers 1 and 3 and are
  // not counted again from one.
  EXPECT_EQ(mark_notes_script(tab.notes, "https://a.b/"),
            "window.__korvoNotes&&window.__korvoNotes.mark([{\"n\":1,\"selector\":\"#go\"},"
            "{\"n\":3,\"selector\":\"\\\"]);alert(1)//\\u2028</script>\"}])");
  EXPECT_EQ(mark_notes_script(tab.notes, "https://none/"),
            "window.__korvoNotes&&window.__korvoNotes.mark([])");
}

}  // namespace
}  // namespace korvo::gui::browser
