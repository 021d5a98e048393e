#pragma once

// How a fuzz target says that the code under test disagrees with its oracle:
// the disagreement and the input are printed, then the process aborts, so that
// libFuzzer keeps the input as a crash and the replay test fails.
//
//   fuzz::expect(reading.valid == model.valid, "validity", token);

#include <string>
#include <string_view>

namespace fuzz {

// The bytes of `input` with everything outside printable ASCII as \xNN.
std::string escaped(std::string_view input);

void expect(bool holds, std::string_view what, std::string_view input);

}  // namespace fuzz
