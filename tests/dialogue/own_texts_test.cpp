// Every Russian text of both programs, held by a copy of its own: typed here
// in UTF-8 as a Russian console shows it (misspellings included, and the
// title's sign as the console draws it, ╣), turned into code page 866 by the
// system's converter, and compared with what the programs print. The texts of
// numtour/texts.h and spanmean/texts.h are held the same way, one by one, so
// that the other dialogue tests and the fuzz targets may build their expected
// output from them.
//
// The system's converter is iconv; where it has no CP866, the tests say so and
// are skipped.

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "numtour/texts.h"
#include "output_expectations.h"
#include "program_runner.h"
#include "report_check.h"
#include "spanmean/texts.h"

namespace own_texts_test {

using dialogue::Program;

// A run that prints some of the texts, each on a line of its own.
struct TextRun {
  Program program;
  const char* input;
};

const TextRun numtour_run{Program::numtour, "200\n-5\n123456789012\n1.5\n-0.1\n42\n\n"};
const TextRun spanmean_keyboard_run{Program::spanmean, "4\n1\n9 1 5 1\n\n"};
const TextRun spanmean_wrong_mode_run{Program::spanmean, "4\n3\n\n"};

struct OwnText {
  const char* name;
  std::string_view windows_1251;  // the program's own constant
  const char* shown;              // UTF-8, as the console shows it
  const TextRun* run;
  std::size_t line;  // where the run prints it, from 0
  const char* tail;  // what follows it on that line
};

// clang-format off
const OwnText own_texts[] = {
    {"numtour title_lab", numtour_texts::title_lab,
     "Лабораторная работа ╣1", &numtour_run, 0, ""},
    {"numtour title_topic", numtour_texts::title_topic,
     "Организация ввода и вывода в консольном режиме", &numtour_run, 1, ""},
    {"numtour title_representation", numtour_texts::title_representation,
     "Представление числовых данных в памяти", &numtour_run, 4, ""},
    {"numtour title_input", numtour_texts::title_input,
     "Ввод числовых данных", &numtour_run, 5, ""},
    {"numtour prompt_a", numtour_texts::prompt_a,
     "Введите значение в переменную a из диапозона byte = ", &numtour_run, 6, ""},
    {"numtour prompt_b", numtour_texts::prompt_b,
     "Введите значение в переменную b из диапозона integer = ", &numtour_run, 7, ""},
    {"numtour prompt_c", numtour_texts::prompt_c,
     "Введите значение в переменную c из диапозона int64 = ", &numtour_run, 8, ""},
    {"numtour prompt_x", numtour_texts::prompt_x,
     "Введите значение в переменную x из диапозона real = ", &numtour_run, 9, ""},
    {"numtour prompt_y", numtour_texts::prompt_y,
     "Введите значение в переменную y из диапозона extended = ", &numtour_run, 10, ""},
    {"numtour prompt_z", numtour_texts::prompt_z,
     "Введите значение в переменную z из диапозона comp = ", &numtour_run, 11, ""},
    {"numtour title_output", numtour_texts::title_output,
     "Вывод числовых данных в формате хранения в памяти", &numtour_run, 12, ""},
    {"numtour title_integers", numtour_texts::title_integers,
     "Целые числа", &numtour_run, 13, ""},
    {"numtour title_reals", numtour_texts::title_reals,
     "Дробные числа", &numtour_run, 15, ""},
    {"numtour title_precision", numtour_texts::title_precision,
     "Вывод вещественных значений с заданной точностью", &numtour_run, 18, ""},
    {"spanmean prompt_count", spanmean_texts::prompt_count,
     "Введите количество элементов", &spanmean_keyboard_run, 0, ""},
    {"spanmean prompt_mode", spanmean_texts::prompt_mode,
     "Выберите способ ввода элементов", &spanmean_keyboard_run, 1, ""},
    {"spanmean menu", spanmean_texts::menu,
     "1:Ввод с клавиатуры;2:Ввод датчиком случайных чисел", &spanmean_keyboard_run, 2, ""},
    {"spanmean prompt_elements", spanmean_texts::prompt_elements,
     "Введите элементы массива", &spanmean_keyboard_run, 3, ""},
    // The mean of 9 and 1, from the first maximum to the first minimum.
    {"spanmean mean_label", spanmean_texts::mean_label,
     "Среднее арифметическое = ", &spanmean_keyboard_run, 4, "5.00"},
    {"spanmean wrong_mode", spanmean_texts::wrong_mode,
     "Вы ввели не верное число", &spanmean_wrong_mode_run, 3, ""},
};
// clang-format on

// UTF-8 text in a code page (iconv's name for it), by the system's converter;
// "" when it has none or a character has no byte there.
std::string system_text(std::string_view utf8, const char* code_page) {
  const iconv_t converter = iconv_open(code_page, "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) return {};
  std::string in(utf8);
  std::string out(in.size(), '\0');  // never more bytes than the UTF-8 text
  char* in_at = in.data();
  char* out_at = out.data();
  std::size_t in_left = in.size();
  std::size_t out_left = out.size();
  const std::size_t done = iconv(converter, &in_at, &in_left, &out_at, &out_left);
  iconv_close(converter);
  if (done == static_cast<std::size_t>(-1) || in_left != 0) return {};
  out.resize(out.size() - out_left);
  return out;
}

std::string system_cp866(std::string_view utf8) { return system_text(utf8, "CP866"); }

bool system_has_cp866() { return system_cp866("Ж") == "\x86"; }

// The lines of a run's output, each without its CR LF.
std::vector<std::string> output_lines(const std::string& out) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = out.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(out.substr(start, end - start));
  }
  return lines;
}

// Each text as the programs print it, on its own line of a run.
TEST(OwnTexts, TheProgramsPrintEachTextAsShown) {
  if (!system_has_cp866()) GTEST_SKIP() << "the system's iconv has no CP866";
  for (const TextRun* run : {&numtour_run, &spanmean_keyboard_run, &spanmean_wrong_mode_run}) {
    const std::vector<std::string> lines =
        output_lines(dialogue::run_program(run->program, run->input).out);
    for (const OwnText& text : own_texts) {
      if (text.run != run) continue;
      SCOPED_TRACE(text.name);
      ASSERT_LT(text.line, lines.size());
      const std::string expected = system_cp866(text.shown);
      ASSERT_FALSE(expected.empty());
      EXPECT_OUTPUT_EQ(lines[text.line], expected + text.tail);
    }
  }
}

// The constants of texts.h, each as the console gets it, so that tests may
// take their expected output from them.
TEST(OwnTexts, EachConstantOfTheProgramsIsItsShownText) {
  if (!system_has_cp866()) GTEST_SKIP() << "the system's iconv has no CP866";
  for (const OwnText& text : own_texts) {
    SCOPED_TRACE(text.name);
    EXPECT_OUTPUT_EQ(dialogue::console_text(text.windows_1251), system_cp866(text.shown));
  }
}

// The title's one byte outside the converted ranges: Windows-1251's sign
// 0xB9, which the console shows as ╣. Every other text is Windows-1251 for
// what it shows.
TEST(OwnTexts, EachConstantIsWindows1251) {
  if (system_text("Ж", "CP1251") != "\xC6") GTEST_SKIP() << "the system's iconv has no CP1251";
  const std::string double_vertical_left = "╣";
  for (const OwnText& text : own_texts) {
    SCOPED_TRACE(text.name);
    std::string shown = text.shown;
    if (const std::size_t at = shown.find(double_vertical_left); at != std::string::npos) {
      shown.replace(at, double_vertical_left.size(), "№");
    }
    EXPECT_OUTPUT_EQ(std::string(text.windows_1251), system_text(shown, "CP1251"));
  }
}

}  // namespace own_texts_test
