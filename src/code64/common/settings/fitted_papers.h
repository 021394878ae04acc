// The fitted-paper list of the standard-size fit. It is part of the compiled-in
// configuration (configuration/README.md), built into the library from a table of the
// configuration folder the build names.
#pragma once

#include <span>

#include "qsvl/context.h"

constexpr DWORD kFittedPaperSeparator = 1027;

// The list in its compiled-in form: the papers fitted to the smaller standard papers
// (Letter, A4), kFittedPaperSeparator, the papers fitted to the larger ones, then 0.
std::span<const DWORD> CfgGetFittedPaperList();
