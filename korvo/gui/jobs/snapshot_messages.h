// korvo/gui/jobs/snapshot_messages.h — the GitHub topic's messages, which are the account's
// (korvo/gui/github/account_port.h), beside the topic names. The mission topic's messages are in
// mission_messages.h, the daemon topic's in daemon_messages.h.
#pragma once

#include "korvo/gui/github/account_port.h"
#include "korvo/gui/jobs/topic_names.h"
