// korvo_client/tolka/record_fuzzer_results.cpp — the record fuzzer's round trips of the agents'
// results: health, about, agents, sessions, acknowledgements, the work board and routines.
#include "korvo_client/tolka/record_fuzzer_records.h"

namespace korvo_client::tolka::fuzzing {

template void check_record<Health>(std::string_view);
template void check_record<About>(std::string_view);
template void check_record<Agents>(std::string_view);
template void check_record<Sessions>(std::string_view);
template void check_record<Session>(std::string_view);
template void check_record<Ack>(std::string_view);
template void check_record<WorkBoard>(std::string_view);
template void check_record<Routines>(std::string_view);

}  // namespace korvo_client::tolka::fuzzing
