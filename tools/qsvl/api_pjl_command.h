// qsvl api NAME pjl ...: the constraint service of the settings-services library, driven as
// an outside program drives it (see api_pjl_command.cpp).
#pragma once

#include <platform/windows.h>

#include <string>
#include <vector>

// The forms of the subcommand, for the usage the `qsvl api` dispatcher prints.
inline constexpr const char* kApiPjlSynopsis =
    "NAME pjl BASEFILE [UPDATES|-] [--values VAR]... [--available] [--devmode FILE]";
inline constexpr const char* kApiPjlHelp =
    "set a command base of @PJL SET lines, apply the update lines one by one (from a file or standard input), "
    "show each change list, the values of variables, the base that results, and write the device mode";

// Runs the subcommand on the printer with the arguments after "pjl", through the exports of
// the loaded library. 0 done, 1 an input or the service refused (the message names the
// line and the reason), -1 (kBadUsage) arguments that fit no form.
int RunApiPjl(HMODULE library, const std::string& printer, const std::vector<std::string>& args);
