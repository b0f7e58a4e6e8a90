// korvo_client/overloaded.h — a visitor made of several lambdas, for std::visit on variants.
//   std::visit(Overloaded{[](const A&) {...}, [](const B&) {...}}, value);
#pragma once

namespace korvo_client {

template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};

}  // namespace korvo_client
