#pragma once

// The longest token each number reading takes, in bytes. The console asks the
// input for tokens of at most these lengths, and the input holds no longer
// one. With at most a real's limit of digits, the exact arithmetic of the real
// reader stays well inside Bignum's capacity.
//
//   Of 40 digits in a row, an integer reading's token is the first 32.

#include <cstddef>

namespace console {

inline constexpr std::size_t integer_token_limit = 32;
inline constexpr std::size_t real_token_limit = 64;

}  // namespace console
