#pragma once

// Code page 866, the Russian console's character set, as Unicode: what a
// Russian Windows console draws for each byte the programs write. The consoles
// that are not CP866 (a UTF-8 terminal, a Windows console of another code page)
// are given these characters instead of the bytes.
//
//   cp866::to_unicode(0x80) == U'А';  cp866::to_unicode(0xB9) == U'╣';
//   cp866::from_unicode(U'я') == 0xEF;  cp866::from_unicode(U'€') == '?';
//
// Bytes 0x00..0x7F are ASCII and stand for themselves.

#include <array>
#include <cstdint>

namespace cp866 {

// The characters of bytes 0x80..0xFF, in byte order.
inline constexpr std::array<char16_t, 128> upper_half = {
    // 0x80..0x9F: А..Я
    u'А', u'Б', u'В', u'Г', u'Д', u'Е', u'Ж', u'З', u'И', u'Й', u'К', u'Л', u'М', u'Н', u'О', u'П',
    u'Р', u'С', u'Т', u'У', u'Ф', u'Х', u'Ц', u'Ч', u'Ш', u'Щ', u'Ъ', u'Ы', u'Ь', u'Э', u'Ю', u'Я',
    // 0xA0..0xAF: а..п
    u'а', u'б', u'в', u'г', u'д', u'е', u'ж', u'з', u'и', u'й', u'к', u'л', u'м', u'н', u'о', u'п',
    // 0xB0..0xDF: shades, box drawing and blocks
    u'░', u'▒', u'▓', u'│', u'┤', u'╡', u'╢', u'╖', u'╕', u'╣', u'║', u'╗', u'╝', u'╜', u'╛', u'┐',
    u'└', u'┴', u'┬', u'├', u'─', u'┼', u'╞', u'╟', u'╚', u'╔', u'╩', u'╦', u'╠', u'═', u'╬', u'╧',
    u'╨', u'╤', u'╥', u'╙', u'╘', u'╒', u'╓', u'╫', u'╪', u'┘', u'┌', u'█', u'▄', u'▌', u'▐', u'▀',
    // 0xE0..0xEF: р..я
    u'р', u'с', u'т', u'у', u'ф', u'х', u'ц', u'ч', u'ш', u'щ', u'ъ', u'ы', u'ь', u'э', u'ю', u'я',
    // 0xF0..0xFF: Ё ё Є є Ї ї Ў ў, degree, bullet, middle dot, root, №, currency, square, no-break
    // space
    u'Ё', u'ё', u'Є', u'є', u'Ї', u'ї', u'Ў', u'ў', u'°', u'∙', u'·', u'√', u'№', u'¤', u'■',
    u'\u00A0'};

// The character a byte stands for.
constexpr char32_t to_unicode(unsigned char byte) noexcept {
  return byte < 0x80 ? char32_t{byte} : char32_t{upper_half[byte - 0x80]};
}

// The byte of a character, or '?' for one that code page 866 lacks.
constexpr unsigned char from_unicode(char32_t character) noexcept {
  if (character < 0x80) return static_cast<unsigned char>(character);
  // The Russian letters, most of what is typed, without a search.
  if (character >= U'А' && character <= U'п')
    return static_cast<unsigned char>(character - U'А' + 0x80);
  if (character >= U'р' && character <= U'я')
    return static_cast<unsigned char>(character - U'р' + 0xE0);
  for (unsigned index = 0; index < upper_half.size(); ++index) {
    if (upper_half[index] == character) return static_cast<unsigned char>(0x80 + index);
  }
  return '?';
}

}  // namespace cp866
