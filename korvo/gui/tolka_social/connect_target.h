// korvo/gui/tolka_social/connect_target.h — what reaching a followed tolka agent takes: the
// agent's client, that is its parsed target (device ID and, for a ticket, its addresses) with the
// local chat node to call it through. A followed agent's entry holds one once an attempt parsed
// its saved target; until then the agent counts as not connected.
#pragma once

#include "korvo_client/tolka/tolka.h"

namespace korvo::gui::tolka_social {

struct ConnectTarget {
  korvo_client::tolka::Tolka client;
};

}  // namespace korvo::gui::tolka_social
