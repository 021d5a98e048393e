#include <gtest/gtest.h>

#include "program_runner.h"

namespace {

TEST(NumtourDialogue, Starts) {
  const dialogue::RunResult run = dialogue::run_program(dialogue::Program::numtour, "");
  EXPECT_EQ(run.exit_code, 0) << run.err;
}

}  // namespace
