/*
 * Shifts letters in two separate ranges, because CP866 puts its box-drawing characters between п
 * (0xAF) and р (0xE0).
 */
#include "convertor.h"

namespace convertor {

std::string cyr_to_oem(std::string text) {
  for (char& ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte >= 0xC0 && byte <= 0xEF) {
      ch = static_cast<char>(byte - 0x40);
    } else if (byte >= 0xF0) {
      ch = static_cast<char>(byte - 0x10);
    }
  }
  return text;
}

}  // namespace convertor
