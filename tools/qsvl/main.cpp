// qsvl: the command-line host. It plays the print subsystem and outside programs
// against a machine root (QSVL_ROOT).
#include <cstdio>
#include <cstring>
#include <string>

#include "commands.h"

namespace {

void Usage() {
    std::fputs(
        "usage: qsvl COMMAND [ARGS]\n"
        "  items [NAME|ID ...]   list setting items: id, name, section, kind, size, offset, storage, value name\n"
        "  model compile FILE    compile a model description file and write its cache file\n"
        "  model dump FILE       show the compiled model in readable text\n"
        "  model check FILE      list the statements of a model description file that cannot be taken\n"
        "  printer add NAME --model FILE [--driver NAME]\n"
        "                        install a printer with a model description file in the machine root\n"
        "  settings NAME         every setting of the printer's device mode as name=value\n"
        "  settings NAME --derived   the derived finishing values and the paper geometry\n"
        "  settings NAME name=value ...\n"
        "                        change settings as an application's device mode would, and store them\n"
        "  devmode NAME --out FILE   write the printer's device mode\n"
        "  devmode --check FILE  check a device-mode file and say what is wrong with it\n"
        "  print NAME [--pages N] [--copies N] [--doc-name TEXT] [--out FILE]\n"
        "                        print a job of N pages through the graphics driver and write the job file\n"
        "  print NAME [--pages N] [--copies N] [--doc-name TEXT] [--out FILE]\n"
        "                        print a job of N pages through the graphics driver and write the job file\n"
        "  dump FILE             decode a job stream: blocks, PJL lines and page commands\n",
        stderr);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        Usage();
        return argc < 2 ? 2 : 0;
    }
    const std::string command = argv[1];
    Args args(argv + 2, argv + argc);
    if (command == "items") return RunItems(args);
    if (command == "printer") return RunPrinter(args);
    if (command == "settings") return RunSettings(args);
    if (command == "dump") return RunDump(args);
    if (command == "devmode") return RunDevmode(args);
    if (command == "print") return RunPrint(args);
    if (command == "print") return RunPrint(args);
    if (command == "model" && !args.empty()) {
        const Args rest(args.begin() + 1, args.end());
        if (args[0] == "compile") return RunModelCompile(rest);
        if (args[0] == "dump") return RunModelDump(rest);
        if (args[0] == "check") return RunModelCheck(rest);
    }
    std::fprintf(stderr, "qsvl: unknown command '%s'\n", command.c_str());
    Usage();
    return 2;
}
