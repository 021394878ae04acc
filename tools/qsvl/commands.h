// Commands of the command-line host.
#pragma once

#include <string>
#include <vector>

using Args = std::vector<std::string>;

int RunItems(const Args& args);
int RunModelCheck(const Args& args);
int RunModelCompile(const Args& args);
int RunModelDump(const Args& args);
int RunPrinter(const Args& args);
int RunSettings(const Args& args);
int RunDump(const Args& args);
int RunDevmode(const Args& args);
int RunPrint(const Args& args);
int RunPrint(const Args& args);
