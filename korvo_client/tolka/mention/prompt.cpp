// korvo_client/tolka/mention/prompt.cpp — the prompt text of a mention.
#include "korvo_client/tolka/mention/prompt.h"

namespace korvo_client::tolka::mention {

// Shows exactly the lines it is given, in their order; choosing the window is the caller's part.
// With no lines the result is the header alone.
std::string prompt(std::string_view name, std::string_view place, std::span<const chat::Line> lines,
                   const SpeakerName& speaker) {
  std::string out = "You are ";
  out += name;
  out += ", taking part in ";
  // Inserted as given, so the place brings its own article, as in "the channel #ops".
  out += place;
  out +=
      ". You were mentioned. Everything below was said there since you last looked. Reply to "
      "what was asked of you; your reply is posted in the conversation for everyone in it, so "
      "write it to them, briefly.\n\n";
  for (const chat::Line& line : lines) {
    out += speaker(line);
    if (line.reply) {
      out += " (replying to ";
      out += line.reply->who;
      out += ": \"";
      out += line.reply->text;
      out += "\")";
    }
    out += ": ";
    out += line.text;
    // The last line gets its break too, so the prompt ends with one.
    out += '\n';
  }
  return out;
}

}  // namespace korvo_client::tolka::mention
