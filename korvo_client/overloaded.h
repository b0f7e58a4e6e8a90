// korvo_client/overloaded.h — a visitor made of several lambdas, for std::visit on variants.
//   std::visit(Overloaded{[](const A&) {...}, [](const B&) {...}}, value);
#pragma once

namespace korvo_client {

template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
// clang before 17 does not deduce aggregate template arguments without this guide.
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace korvo_client
