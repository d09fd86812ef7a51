#pragma once

#include <concepts>
#include <string_view>

namespace brikora::xml {

// A value type whose record element is always written empty: its value is kept elsewhere in the
// record (a decimal string mirror beside it), and reading gives a default-constructed value. A
// type opts in by specialising EmptyElement with the name of its array items:
//
//   template <>
//   struct xml::EmptyElement<BigInteger> {
//     static constexpr std::string_view kItemName = "BigInteger";
//   };
//
// The specialisation must be seen wherever the type is, so it goes beside the type's class.
template <class T>
struct EmptyElement {};

template <class T>
concept EmptyElementValue = requires {
  { EmptyElement<T>::kItemName } -> std::convertible_to<std::string_view>;
};

}  // namespace brikora::xml
