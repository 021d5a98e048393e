#include "input.h"

namespace console {

// Placeholder until the input layer lands.
std::string_view Input::next_token(std::size_t) noexcept { return {}; }
void Input::discard_line() noexcept {}
int Input::take_error() noexcept { return 0; }
bool Input::fill() noexcept { return false; }

}  // namespace console
