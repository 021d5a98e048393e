#pragma once

// The start of the program's own image on the ELF systems (Linux, the BSDs):
// its ELF header, where the linkers (GNU ld, lld) put this symbol. The code
// addresses of the failure report count from it (elf_code_offset.cpp).

#include "compiler_marks.h"

extern "C" LINKER_SYMBOL const char __ehdr_start[];  // NOLINT: the linker names it
