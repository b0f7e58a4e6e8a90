// korvo_client/tolka/transcript.cpp — the key tables of the conversation records (the quote's is
// in quote.cpp).
#include "korvo_client/tolka/transcript.h"

namespace korvo_client::tolka {

// Builds, for the conversation records, the tables that tie JSON keys to struct members. The
// shared Table code reads and writes through them, so a table alone decides which keys a record
// needs, which it may omit and how it is written. A table is a function-local static: built on the
// first call, then handed out by reference. The order of the entries is the order of the written
// keys and of the values in array form, so moving a line changes the format.
const Table<ToolCall>& ToolCall::table() {
  static const auto t = Table<ToolCall>()
                            .required("id", &ToolCall::id)
                            .required("name", &ToolCall::name)
                            .defaulted("summary", &ToolCall::summary)
                            .defaulted("args", &ToolCall::args);
  return t;
}

// A running call may arrive with nothing but its id: {"callId":"c1"} reads with an empty name and
// output.
const Table<RunningTool>& RunningTool::table() {
  static const auto t = Table<RunningTool>()
                            .required("callId", &RunningTool::call_id)
                            .defaulted("name", &RunningTool::name)
                            .defaulted("output", &RunningTool::output);
  return t;
}

const Table<TranscriptItem>& TranscriptItem::table() {
  using I = TranscriptItem;
  // The write modes differ when there is nothing to say: UnlessDefault and WhenPresent drop the
  // key, while Write::Always writes null. A plain item therefore still carries "tools":[],
  // "error":null and "at":null, but no "calls", "isError" or "reply".
  static const auto t = Table<I>()
                            .required("id", &I::id)
                            .required("role", &I::role)
                            .required("text", &I::text)
                            .defaulted("tools", &I::tools)
                            .defaulted("calls", &I::calls, Write::UnlessDefault)
                            .optional("callId", &I::call_id, Write::WhenPresent)
                            .defaulted("isError", &I::is_error, Write::UnlessDefault)
                            .optional("reply", &I::reply, Write::WhenPresent)
                            .optional("error", &I::error, Write::Always)
                            .optional("at", &I::at, Write::Always)
                            .optional("speaker", &I::speaker, Write::WhenPresent)
                            .optional("pane", &I::pane, Write::WhenPresent);
  return t;
}

const Table<ConversationInfo>& ConversationInfo::table() {
  using C = ConversationInfo;
  // A missing "status" refuses the whole record, although the struct has a default for it. The
  // optional keys may be absent.
  static const auto t = Table<C>()
                            .required("id", &C::id)
                            .required("name", &C::name)
                            .required("role", &C::role)
                            .required("status", &C::status)
                            .optional("model", &C::model, Write::Always)
                            .optional("profile", &C::profile, Write::Always)
                            .optional("error", &C::error, Write::Always);
  return t;
}

const Table<Transcript>& Transcript::table() {
  // {"items":[]} reads as an empty page with `more` false, while {"more":true} is refused.
  static const auto t = Table<Transcript>()
                            .required("items", &Transcript::items)
                            .defaulted("more", &Transcript::more)
                            .optional("conversation", &Transcript::conversation, Write::Always);
  return t;
}

}  // namespace korvo_client::tolka

namespace korvo_client::tolka {

// These match the extern template lines in the header. A record declared extern there needs its
// line here too, or its uses fail to link.
template class Table<ToolCall>;
template class Table<RunningTool>;
template class Table<TranscriptItem>;
template class Table<ConversationInfo>;
template class Table<Transcript>;

}  // namespace korvo_client::tolka
