#pragma once

// The programs' output as a person reads it, for the message of a failed
// comparison: CP866 bytes shown as their characters in UTF-8, line ends and
// other control bytes as escapes. The comparison itself stays exact; this only
// says where and how two outputs part.
//
//   dialogue::readable("\x8F\xE0\xA8\xA2\xA5\xE2\r\n")  // "Привет\\r\\n"
//   dialogue::output_difference(run.out, expected)     // "" when equal
//
// A difference reads so (both sides, the first differing line marked and a
// caret under its first differing character, then that line's raw bytes):
//
//   outputs part at byte 170: line 5, column 29 (actual 173 bytes, expected 173)
//   actual, as text (CP866 in UTF-8; \r CR, \n LF, \xNN another control byte):
//          4 | Введите элементы массива\r\n
//     >    5 | Среднее арифметическое = 5.00\r\n
//            |                             ^
//   expected, as text:
//          4 | Введите элементы массива\r\n
//     >    5 | Среднее арифметическое = 5.01\r\n
//            |                             ^
//   line 5, raw bytes:
//     actual:   "\x91\xE0...\xA5 = 5.00\r\n"
//     expected: "\x91\xE0...\xA5 = 5.01\r\n"

#include <string>
#include <string_view>

namespace dialogue {

// `bytes` read as CP866: ASCII and the 128 upper characters in UTF-8; CR as
// \r, LF as \n, tab as \t, a backslash as \\, any other control byte as \xNN.
std::string readable(std::string_view bytes);

// The C-string form of the exact bytes: printable ASCII as it is, every other
// byte (and the backslash and the double quote) escaped.
std::string raw_bytes(std::string_view bytes);

// "" when the two are equal byte for byte; otherwise where they part and both
// sides as text around that line, as above.
std::string output_difference(std::string_view actual, std::string_view expected);

}  // namespace dialogue
