#pragma once

// GoogleTest's side of output_text.h: an exact comparison of two outputs whose
// failure shows both as text (CP866 decoded, line ends visible), the first
// differing line marked, and that line's raw bytes.
//
//   EXPECT_OUTPUT_EQ(run.out, through_prompt(6));
//   ASSERT_OUTPUT_EQ(dialogue::file_text(path), expected);

#include <gtest/gtest.h>

#include <string_view>

#include "output_text.h"

namespace dialogue {

// For EXPECT_PRED_FORMAT2: success when the bytes are equal.
inline ::testing::AssertionResult same_output(const char* actual_expression,
                                              const char* expected_expression,
                                              std::string_view actual, std::string_view expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << actual_expression << " differs from " << expected_expression << "; "
         << output_difference(actual, expected);
}

}  // namespace dialogue

#define EXPECT_OUTPUT_EQ(actual, expected) \
  EXPECT_PRED_FORMAT2(::dialogue::same_output, actual, expected)
#define ASSERT_OUTPUT_EQ(actual, expected) \
  ASSERT_PRED_FORMAT2(::dialogue::same_output, actual, expected)
