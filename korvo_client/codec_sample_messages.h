// korvo_client/codec_sample_messages.h — one message of every variant, for the codec's round-trip
// tests: each field away from its default, every key code and mouse kind among the client's.
#pragma once

#include <vector>

#include "korvo_client/client_message.h"
#include "korvo_client/server_message.h"

namespace korvo_client::codec {

std::vector<ClientMessage> every_client_message();
std::vector<ServerMessage> every_server_message();

}  // namespace korvo_client::codec
