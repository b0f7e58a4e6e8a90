// korvo_db/private_files.h — the owner-only file helpers now live in the client library; these
// names stay while their callers move over.
#pragma once

#include "korvo_client/private_files.h"

namespace korvo_db {

using korvo_client::private_files::create_private;
using korvo_client::private_files::IoResult;
using korvo_client::private_files::now;
using korvo_client::private_files::private_dir;
using korvo_client::private_files::retire;
using korvo_client::private_files::write_private;

}  // namespace korvo_db
