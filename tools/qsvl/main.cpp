// qsvl: the command-line host. It plays the print subsystem and outside programs
// against a machine root (QSVL_ROOT). Usage, help and dispatch come from one table.
#include <platform/control.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

#include "commands.h"
#include "model_image_io.h"

namespace {

// The synopsis leaves out the command's name, since PrintUsage puts it in front: "items" and
// "[NAME|ID ...]" print as "items [NAME|ID ...]". These tables are text for the user only. The
// dispatcher does not parse arguments against them, so a new option needs both its text here and
// its handling in the command's Run function.
constexpr CommandForm kItems[] = {
    {"[NAME|ID ...]", "list setting items: id, name, section, kind, size, offset, storage, value name"}};
constexpr CommandForm kModelCompile[] = {{"FILE", "compile a model description file and write its cache file"}};
constexpr CommandForm kModelDump[] = {{"FILE", "show the compiled model in readable text"}};
constexpr CommandForm kModelCheck[] = {{"FILE", "list the statements of a model description file that cannot be taken"}};
constexpr CommandForm kPrinter[] = {
    {"add NAME --model FILE [--driver NAME] [--language CODE]", "install a printer with a model description file in the machine root"},
    {"remove NAME", "take the printer away (its driver's files stay); a printer whose add or removal was stopped is taken away too"},
    {"set NAME --language CODE",
     "install the printer's driver in the display language CODE (its help file, the driver's upgrade and the "
     "conversion of the printer's device mode); the printer's settings and its own display language stay"}};
// Each entry is one form of the command and gets a help line of its own. Neighbouring string
// literals join without a separator, so a help text split over lines has to keep the blank at the
// end of each piece.
constexpr CommandForm kSettings[] = {
    {"NAME", "every setting of the printer's device mode as name=value"},
    {"NAME --derived", "the derived finishing values and the paper geometry"},
    {"NAME [name=value ...] [--secret-from FILE|-]",
     "change settings as an application's device mode would, and store them; --secret-from takes more name=value "
     "lines from FILE or standard input (-), so that a PIN, password or user code stays off the command line, where "
     "every user's process list shows it. A job's PIN, passwords and user code are kept for the user by the "
     "job-control component, never in the stored settings; one it cannot keep is refused"},
    {"NAME --save FILE", "save the printer's settings into a settings file (other sections of FILE are kept)"},
    {"NAME --load FILE", "load a settings file into the printer's settings and store them"},
    {"NAME --save-preset FILE",
     "save the printer's settings as a preset file (its printer section), for presets --add. FILE of --save, --load "
     "and --save-preset: a Windows path inside the machine root (C:\\...) or a host path; a link at FILE is refused"}};
// The second form has an option where the first has the printer's name. DevmodeUsesRoot tells the
// two apart by that first argument, so a change of this form has to be made there too.
constexpr CommandForm kDevmode[] = {{"NAME --out FILE", "write the printer's device mode"},
                                    {"--check FILE", "check a device-mode file and say what is wrong with it"}};
constexpr CommandForm kPrint[] = {
    {"NAME [--pages N] [--copies N] [--doc-name TEXT] [--content page|marks|image] [--devmode FILE] [--out FILE]",
     "print a job of N pages through the graphics driver and write the job file; --content: each page a frame, "
     "a block and text (page), the frame and block alone (marks) or a 24-bit image (image); --devmode: the job's "
     "device mode (a file of this driver, checked as devmode --check does)"}};
constexpr CommandForm kPresets[] = {
    {"NAME", "list the printer's presets, quality sets, stamps and custom paper sizes"},
    {"NAME --apply N", "load preset N into the printer's settings and store them"},
    {"NAME --quality N", "load quality set N into the printer's settings and store them"},
    {"NAME --add FILE TITLE [COMMENT]",
     "enter a settings file into the preset list, once it is read as --apply reads it: a Windows path inside the "
     "machine root (C:\\...) or a host path of a file inside the root. A title or comment is 8-bit text of at most "
     "599 characters"},
    {"NAME --remove N", "take preset N out of the list (built-in presets stay)"}};
constexpr CommandForm kDump[] = {{"FILE [FILE...]", "decode a job stream: blocks, PJL lines and page commands; several files are decoded in turn, each after a line \"== dump of FILE\""}};
constexpr CommandForm kBidi[] = {
    {"NAME", "the printer's bidirectional option state: the query on record and the options it set"},
    {"NAME [--enable] --query [--machine MODEL] [--trays CODES] [--paper CODES] [--media CODES] [--attributes WORDS] "
     "[--options CODES] [--memory BYTES] [--version TEXT]",
     "play the printer with these answers and run the option query as the user interface does"}};
constexpr CommandForm kCaps[] = {
    {"NAME", "what the printer can do: bins, papers, sizes, resolutions, ranges and the PJL values offered"}};
constexpr CommandForm kApi[] = {
    {"NAME status get ID [--out FILE]", "read a status item through the settings services and show its record"},
    {"NAME status set ID VALUE|FILE", "change a status item (its value word, or a whole record file) and name what changed"},
    {"NAME caps [ID]", "list what the printer offers (every capability with its answer and entries), or one capability"},
    {"NAME pjl BASEFILE [UPDATES|-] [--values VAR]... [--available]",
     "set a command base of @PJL SET lines, apply each update line (file or standard input) and show its change "
     "list, the values of variables and the resulting base"}};
// The user-interface driver as the spooler calls it.
constexpr CommandForm kDevcaps[] = {
    {"NAME CAPABILITY [--devmode FILE]",
     "ask a device capability (DC_ name or number) through the spooler and the user-interface driver"}};
constexpr CommandForm kConvert[] = {
    {"NAME --default|--from FILE [--to FILE] [--mode convert|convert351|default]",
     "convert a device mode (or make the driver default) through the driver's DrvConvertDevMode"}};
constexpr CommandForm kUi[] = {
    {"NAME --sheet document|device [--page ID] --png FILE [--describe] [--ok [--devmode-out FILE]]",
     "open the printer's property sheet headless through its user-interface library, show the page ID (a page id "
     "or QXD_IDD_ name), paint it to a PNG (and describe its windows), then cancel it or press OK; --devmode-out: "
     "write the device mode an accepted document sheet returned (owner only)"},
    {"NAME --script FILE [--devmode-out FILE]",
     "take a person's steps in the printer's sheets, one a line: open document|device, page ID|NAME, click "
     "NAME|ID, choose NAME|ID INDEX|\"TEXT\" (an item of a list or combo box, or a row of a list view), type NAME|ID \"TEXT\", check NAME|ID on|off, press "
     "OK|Cancel|Apply, paint FILE, show NAME|ID, hover NAME|ID (the pointer rests on the control until its tip "
     "shows, printed as tip: TEXT), settings, answer OK|Cancel|Yes|No|Retry|Ignore (the button of the "
     "next message box), print FILE [--pages N] (a job with the last accepted document sheet's device mode), "
     "controls (the page or dialog shown and each control: id, class, bound setting, state), close (Cancel on "
     "every dialog and the sheet still open, nothing when none is); then "
     "print the committed settings (--devmode-out: write the device mode the last accepted document sheet "
     "returned, owner only). Every message box is printed: message: CAPTION: TEXT [BUTTONS] -> BUTTON"}};

constexpr CommandForm kUser[] = {
    {"[--ui-language NAME|-]",
     "show the user's display language and locale, or set the display language (a name such as de-DE; - removes "
     "it, so the locale's language counts): the system draws its own texts in it, such as a property sheet's frame"},
    {"--locale NAME|-",
     "set the user's locale (a name such as de-DE; - removes it, so the machine's counts): its country gives a "
     "printer set up afterwards its paper and unit (A4 and millimetres in Germany, Letter and inches in the US)"}};

// Always, Never and the two functions after them fill the usesRoot column of kCommands. main asks
// the function, with the command's arguments, whether the machine root has to be usable before the
// command runs.
bool Always(const Args&) { return true; }
// For commands that run without a look at the machine root, so they also work where QSVL_ROOT is
// not set up.
bool Never(const Args&) { return false; }
// A model file given as a Windows path is read through the machine root.
bool ModelInRoot(const Args& args) { return args.size() == 1 && IsWindowsPath(args[0]); }
// `devmode --check FILE` reads a host file only.
bool DevmodeUsesRoot(const Args& args) { return args.empty() || args[0] != "--check"; }

// Rows are printed in this order by the full usage text. A name is one word or two words with a
// single blank between them, because FindCommand splits it at the first blank and compares the
// halves with two arguments. The last column decides for each call, not for each command, whether
// the root is checked: "model dump" needs it for C:\a.txt but not for a host path.
constexpr Command kCommands[] = {
    {"items", kItems, RunItems, Never},
    {"model compile", kModelCompile, RunModelCompile, ModelInRoot},
    {"model dump", kModelDump, RunModelDump, ModelInRoot},
    {"model check", kModelCheck, RunModelCheck, Never},
    {"printer", kPrinter, RunPrinter, Always},
    {"settings", kSettings, RunSettings, Always},
    {"devmode", kDevmode, RunDevmode, DevmodeUsesRoot},
    {"print", kPrint, RunPrint, Always},
    {"dump", kDump, RunDump, Never},
    {"presets", kPresets, RunPresets, Always},
    {"bidi", kBidi, RunBidi, Always},
    {"caps", kCaps, RunCaps, Always},
    {"api", kApi, RunApi, Always},
    {"devcaps", kDevcaps, RunDevcaps, Always},
    {"convert", kConvert, RunConvert, Always},
    {"ui", kUi, RunUi, Always},
    {"user", kUser, RunUser, Always},
};

// The forms of one command, or of every command, each with its help line: in the column
// after the form, or on a line of its own when the form fills that column.
constexpr size_t kHelpColumn = 22;
// With `only` null every row of kCommands is printed as a two-column list; otherwise just the
// forms of that command, each as a usage line with its help indented below. The caller picks the
// stream: stdout for help that was asked for, stderr after an error.
void PrintUsage(FILE* out, const Command* only) {
    if (only == nullptr) std::fputs("usage: qsvl COMMAND [ARGS]   (qsvl COMMAND --help for one command)\n", out);
    for (const Command& c : kCommands) {
        // Commands are compared by address, not by name, so `only` has to point into kCommands, as
        // FindCommand's result does. A copy of a row would print nothing.
        if (only != nullptr && only != &c) continue;
        for (const CommandForm& f : c.forms) {
            // The length of this text picks the layout of the full list. "items [NAME|ID ...]" has
            // 19 characters, so it is padded to 22 and its help follows on the same line.
            const std::string call = std::string(c.name) + " " + f.synopsis;
            if (only != nullptr)
                std::fprintf(out, "usage: qsvl %s\n    %s\n", call.c_str(), f.help);
            else if (call.size() < kHelpColumn)  // at least one blank before the help
                std::fprintf(out, "  %-*s%s\n", static_cast<int>(kHelpColumn), call.c_str(), f.help);
            else
                std::fprintf(out, "  %s\n  %-*s%s\n", call.c_str(), static_cast<int>(kHelpColumn), "", f.help);
        }
    }
}

// The command named by the first one or two arguments; *words says how many it took.
const Command* FindCommand(int argc, char** argv, int* words) {
    // Reads argv[1] without a test, so the caller has to make sure that argc is at least 2; main
    // does so by handling the empty command line first.
    for (const Command& c : kCommands) {
        const std::string_view name = c.name;
        // A blank inside the table's name marks a two-word command, which takes up two arguments
        // of the command line.
        const size_t space = name.find(' ');
        if (space == std::string_view::npos) {
            // The comma operator stores the word count first and then yields the row's address as
            // the result.
            if (name == argv[1]) return *words = 1, &c;
        } else if (argc > 2 && name.substr(0, space) == argv[1] && name.substr(space + 1) == argv[2]) {
            // For "qsvl model dump a.bcs" the halves "model" and "dump" match argv[1] and argv[2],
            // and the count 2 lets main start the command's arguments at a.bcs.
            return *words = 2, &c;
        }
    }
    // "qsvl model" alone ends here too, as no row is named by the first word only. *words is left
    // as it was, so it counts only with a result that is not null.
    return nullptr;
}

}  // namespace

// Exit status: 0 for help that was asked for, 2 for a wrong call, 1 for an unusable machine root
// or an exception, and otherwise what the command itself returns.
int main(int argc, char** argv) {
    // The count is tested first, because without arguments argv[1] is null and strcmp must not see
    // it.
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        // A bare "qsvl" counts as a wrong call: the same text goes to stderr with status 2, so a
        // script does not take it for output.
        PrintUsage(argc < 2 ? stderr : stdout, nullptr);
        return argc < 2 ? 2 : 0;
    }
    int words = 0;
    const Command* command = FindCommand(argc, argv, &words);
    if (command == nullptr) {
        // Only the first word is named, even when the second is the one that does not match: "qsvl
        // model foo" reports 'model'.
        std::fprintf(stderr, "qsvl: unknown command '%s'\n", argv[1]);
        PrintUsage(stderr, nullptr);
        return 2;
    }
    // Skips the program's name and the command's words. With "qsvl model dump a.bcs", argc is 4
    // and words is 2, so the range runs from argv + 3 to argv + 4 and holds just a.bcs.
    const Args args(argv + 1 + words, argv + argc);
    // Help is recognised only as the sole argument; beside others, --help is passed on to the
    // command. The test comes before the root check, so help can be read without a usable machine
    // root.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        PrintUsage(stdout, command);
        return 0;
    }
    if (command->usesRoot(args)) {
        // An empty text means that the root can be used. Checking here reports a bad root once,
        // under the command's name, before the command has done anything.
        if (const std::string problem = PlatMachineRootProblem(); !problem.empty()) {
            std::fprintf(stderr, "qsvl: %s: %s\n", command->name, problem.c_str());
            return 1;
        }
    }
    int status = 1;
    // No exception leaves a command: what escapes is reported with the command's name.
    try {
        status = command->run(args);
    } catch (const std::exception& e) {
        // Flushes what the command printed before it threw, so that this output comes ahead of the
        // message when both streams go to the same place.
        std::fflush(stdout);
        std::fprintf(stderr, "qsvl: %s: %s\n", command->name, e.what());
        return 1;
    } catch (...) {
        // Catches what is not derived from std::exception and so carries no text to show.
        std::fflush(stdout);
        std::fprintf(stderr, "qsvl: %s: an unexpected failure\n", command->name);
        return 1;
    }
    // kBadUsage is a signal to this function and not an exit status: a command returns it without
    // printing, and the forms shown below come from the same row that was run.
    if (status != kBadUsage) return status;
    PrintUsage(stderr, command);
    return 2;
}
