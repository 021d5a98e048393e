#pragma once

// The dialogue's Russian texts, kept in Windows-1251 (written here as octal
// byte escapes; each is shown above in readable form). They reach the console
// only through cyr_to_oem.

#include <string_view>

// clang-format off
namespace spanmean_texts {

// "Введите количество элементов"
inline constexpr std::string_view prompt_count = "\302\342\345\344\350\362\345 \352\356\353\350\367\345\361\362\342\356 \375\353\345\354\345\355\362\356\342";
// "Выберите способ ввода элементов"
inline constexpr std::string_view prompt_mode = "\302\373\341\345\360\350\362\345 \361\357\356\361\356\341 \342\342\356\344\340 \375\353\345\354\345\355\362\356\342";
// "1:Ввод с клавиатуры;2:Ввод датчиком случайных чисел"
inline constexpr std::string_view menu = "1:\302\342\356\344 \361 \352\353\340\342\350\340\362\363\360\373;2:\302\342\356\344 \344\340\362\367\350\352\356\354 \361\353\363\367\340\351\355\373\365 \367\350\361\345\353";
// "Введите элементы массива"
inline constexpr std::string_view prompt_elements = "\302\342\345\344\350\362\345 \375\353\345\354\345\355\362\373 \354\340\361\361\350\342\340";
// "Вы ввели не верное число"
inline constexpr std::string_view wrong_mode = "\302\373 \342\342\345\353\350 \355\345 \342\345\360\355\356\345 \367\350\361\353\356";
// "Среднее арифметическое = "
inline constexpr std::string_view mean_label = "\321\360\345\344\355\345\345 \340\360\350\364\354\345\362\350\367\345\361\352\356\345 = ";

}  // namespace spanmean_texts
// clang-format on
