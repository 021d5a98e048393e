#include "output.h"

namespace console {

// Placeholder until the output layer lands.
void Output::write(std::string_view bytes) noexcept { sink_.write(bytes.data(), bytes.size()); }
void Output::end_line() noexcept { write("\r\n"); }
void Output::flush() noexcept {}
int Output::take_error() noexcept { return 0; }
void Output::write_block(const char*, std::size_t) noexcept {}

}  // namespace console
