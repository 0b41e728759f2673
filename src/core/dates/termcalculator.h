#pragma once

#include "core/dates/termrule.h"

#include <cstdio>
#include <optional>

namespace kelvra {

// Reads lines "YYYY-MM-DD OFFSET" or "YYYY-MM-DD OFFSET exempt" from `in` and
// writes one "YYYY-MM-DD" line per input line to `out`: the last useful day
// of that term under `rule`. A line it cannot read gives a line starting with
// "error" in its place, so the output stays aligned with the input. Returns 0
// when every line was read, 2 when some were not, 1 when the output could not
// be written. Built for millions of lines: big blocks, no allocation or
// logging per line.
int RunTermCalculator(std::FILE *in, std::FILE *out, const TTermRule &rule);

// The "--terms [--term-rule=legal|simple]" mode of the program: runs the
// calculator on standard input and output and returns the exit status; no
// value when the arguments do not ask for it. It needs no display, takes no
// lock and touches no file of the storage folder.
std::optional<int> RunTermsCommand(int argc, char *argv[]);

} // namespace kelvra
