// korvo_client/tolka/record_fuzzer_documents.cpp — the record fuzzer's round trips of the
// documents this client stores and of the conversation records.
#include "korvo_client/tolka/record_fuzzer_records.h"

namespace korvo_client::tolka::fuzzing {

template void check_record<contacts::File>(std::string_view);
template void check_record<channels::File>(std::string_view);
template void check_record<offline::File>(std::string_view);
template void check_record<watch::Snapshot>(std::string_view);
template void check_record<Transcript>(std::string_view);
template void check_record<TranscriptItem>(std::string_view);
template void check_record<ConversationInfo>(std::string_view);
template void check_record<Quote>(std::string_view);

}  // namespace korvo_client::tolka::fuzzing
