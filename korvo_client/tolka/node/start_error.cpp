// korvo_client/tolka/node/start_error.cpp — the display texts of the node's start errors.
#include "korvo_client/tolka/node/start_error.h"

namespace korvo_client::tolka::node {

std::string StartError::message() const {
  switch (kind_) {
    case Kind::Key:
      return "could not use the identity key: " + text_;
    case Kind::Relay:
      return "invalid relay `" + text_ + "`";
    case Kind::Endpoint:
      return "could not start the chat endpoint: " + text_;
  }
  return text_;
}

}  // namespace korvo_client::tolka::node
