// qsvl api NAME pjl BASEFILE [UPDATES|-] [--values VAR]... [--available]
//
// Plays an outside program that prepares a job with the constraint service: opens an
// exclusive handle on the printer, sets the command base read from BASEFILE, applies each
// "@PJL SET" line of UPDATES (a file, or standard input for "-") and prints the change
// list of every step, then the values of each --values variable (--available: only those
// that change nothing else of the base) and the command base that results. Lines of the
// files may end with LF alone; they are sent with CR LF. Errors name the file, the line and
// the reason.
#include "api_host.h"

#include <platform/control.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "input_file.h"
#include "pjl/pjl_text.h"
#include "qsvlexc.h"
#include "text.h"

namespace {

constexpr std::size_t kMaxPjlFileBytes = 1u << 20;

using GetExclusiveFn = ExcHandle* (*)(const char*);
using FreeExclusiveFn = void (*)(ExcHandle*);
using SetFn = int32_t (*)(ExcHandle*, const char*, int32_t*);
using GetTextFn = int32_t (*)(ExcHandle*, int32_t, char*, int32_t*);
using GetValueFn = int32_t (*)(ExcHandle*, const char*, int32_t, int32_t, char*, int32_t*);

struct Exports {
    GetExclusiveFn getExclusive = nullptr;
    FreeExclusiveFn freeExclusive = nullptr;
    SetFn setBase = nullptr;
    SetFn update = nullptr;
    GetTextFn getBase = nullptr;
    GetTextFn getChange = nullptr;
    GetValueFn getValue = nullptr;
};

template <typename T>
bool Bind(const ApiHost& library, const char* name, T* out, std::string* missing) {
    *out = library.Export<T>(name);
    if (*out == nullptr && missing->empty()) *missing = name;
    return *out != nullptr;
}

bool BindAll(const ApiHost& library, Exports* e, std::string* missing) {
    Bind(library, "ExcGetExclusive", &e->getExclusive, missing);
    Bind(library, "ExcFreeExclusive", &e->freeExclusive, missing);
    Bind(library, "ExcSetCommandBase", &e->setBase, missing);
    Bind(library, "ExcUpdateCommand", &e->update, missing);
    Bind(library, "ExcGetCommandBase", &e->getBase, missing);
    Bind(library, "ExcGetCommandChange", &e->getChange, missing);
    Bind(library, "ExcGetCommandValue", &e->getValue, missing);
    return missing->empty();
}

// The lines of a text, each ended by CR LF (a lone LF gets its CR).
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string current;
    for (char c : text) {
        if (c != '\n') {
            current += c;
            continue;
        }
        if (current.empty() || current.back() != '\r') current += '\r';
        lines.push_back(current + '\n');
        current.clear();
    }
    if (!current.empty()) lines.push_back(current);  // a last line without end stays as it is
    return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l;
    return out;
}

// A line for a person: without its CR LF, control bytes shown as \xNN.
std::string Shown(const std::string& line) {
    std::string out;
    std::string body = line;
    if (body.size() >= 2 && body.compare(body.size() - 2, 2, "\r\n") == 0) body.resize(body.size() - 2);
    for (unsigned char c : body) {
        if (c < 0x20 || c == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// The first line that does not parse, with its number and the reason; false when all do.
bool FirstBadLine(const std::vector<std::string>& lines, std::size_t* number, const char** why) {
    char name[kPjlTokenSize], value[kPjlTokenSize];
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const LONG n = ExcParsePjlLineEx(lines[i].c_str(), name, value, why);
        if (n < 0 || (n > 0 && static_cast<std::size_t>(n) != lines[i].size())) {
            if (n > 0) *why = "text after the line's end";
            *number = i + 1;
            return true;
        }
    }
    return false;
}

// Whether the change list of an update sets the update's own variable again.
bool ChangesOwnVariable(const std::string& line, const std::string& change) {
    char name[kPjlTokenSize], value[kPjlTokenSize], other[kPjlTokenSize], otherValue[kPjlTokenSize];
    const char* why = nullptr;
    if (ExcParsePjlLineEx(line.c_str(), name, value, &why) <= 0) return false;
    for (const std::string& c : Lines(change))
        if (ExcParsePjlLineEx(c.c_str(), other, otherValue, &why) > 0 && std::strcmp(other, name) == 0) return true;
    return false;
}

// Why a well-formed line of a number variable was refused: its value is not a number the
// printer takes. The variable's values are its range ("min max step"); empty when the
// variable is no number variable.
std::string NumberRangeReason(const Exports& e, ExcHandle* h, const std::string& line) {
    char name[kPjlTokenSize], value[kPjlTokenSize];
    const char* why = nullptr;
    if (ExcParsePjlLineEx(line.c_str(), name, value, &why) <= 0) return "";
    int32_t need = 0;
    e.getValue(h, name, 0, 0, nullptr, &need);
    if (need <= 0) return "";
    std::vector<char> list(static_cast<std::size_t>(need), '\0');
    if (e.getValue(h, name, 0, need, list.data(), &need) != 0) return "";
    std::vector<std::string> values;
    for (std::size_t at = 0; at < list.size() && list[at] != '\0';) {
        values.emplace_back(&list[at]);
        at += values.back().size() + 1;
    }
    if (values.size() != 3 || values[0].find_first_not_of("0123456789") != std::string::npos) return "";
    // A value inside the range that was changed back is the rules' doing, not a refusal.
    const std::string v(value);
    if (!v.empty() && v.size() <= 9 && v.find_first_not_of("0123456789") == std::string::npos &&
        values[1].size() <= 9 && std::stol(v) >= std::stol(values[0]) && std::stol(v) <= std::stol(values[1]))
        return "";
    return std::string(value) + " is not a number the printer takes (" + values[0] + " to " + values[1] + ")";
}

std::string ReadText(const Exports& e, ExcHandle* h, GetTextFn fn) {
    int32_t need = 0;
    fn(h, 0, nullptr, &need);
    if (need <= 0) return "";
    std::vector<char> buffer(static_cast<std::size_t>(need));
    if (fn(h, need, buffer.data(), &need) != 0) return "";
    return std::string(buffer.data());
}

void PrintBlock(const std::string& block) {
    for (const std::string& line : Lines(block)) std::printf("  %s\n", Shown(line).c_str());
}

bool ReadSource(const std::string& path, const char* what, std::string* text) {
    std::string error;
    if (path == "-") {
        // Read up to the limit and no further: standard input may never end.
        if (!ReadInputStream(STDIN_FILENO, "standard input", kMaxPjlFileBytes, what, *text, error)) {
            std::fprintf(stderr, "qsvl api pjl: %s\n", error.c_str());
            return false;
        }
        return true;
    }
    if (!ReadInputFile(path, kMaxPjlFileBytes, what, *text, error)) {
        std::fprintf(stderr, "qsvl api pjl: %s\n", error.c_str());
        return false;
    }
    return true;
}

const char* const kRequired[][2] = {
    {"APLPAGESIZE", "the paper size"}, {"APLPAGELAYOUT", "the orientation"},
    {"PAPER", "the output paper size"}, {"TRAY", "the tray"}};

}  // namespace

int RunApiPjl(ApiHost& host, const Args& args) {
    const std::string& printer = host.printer();
    std::string basePath, updatesPath;
    std::vector<std::string> valueNames;
    bool onlyAvailable = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--values" && i + 1 < args.size()) {
            valueNames.push_back(args[++i]);
        } else if (a == "--available") {
            onlyAvailable = true;
        } else if (a.rfind("--", 0) == 0) {
            return kBadUsage;
        } else if (basePath.empty()) {
            basePath = a;
        } else if (updatesPath.empty()) {
            updatesPath = a;
        } else {
            return kBadUsage;
        }
    }
    if (basePath.empty() || basePath == "-") return kBadUsage;

    Exports e;
    std::string missing;
    if (!BindAll(host, &e, &missing)) {
        std::fprintf(stderr, "qsvl api pjl: the settings-services library lacks %s\n",
                     missing.empty() ? "its exports" : missing.c_str());
        return 1;
    }
    std::string baseText, updatesText;
    if (!ReadSource(basePath, "command base", &baseText)) return 1;
    if (!updatesPath.empty() && !ReadSource(updatesPath, "update file", &updatesText)) return 1;
    const std::vector<std::string> baseLines = Lines(baseText);
    const std::vector<std::string> updateLines = Lines(updatesText);

    ExcHandle* h = e.getExclusive(printer.c_str());
    if (h == nullptr) {
        std::fprintf(stderr, "qsvl api pjl: no exclusive handle on printer '%s' (no such printer, or a name that "
                     "cannot name one)\n", printer.c_str());
        return 1;
    }
    struct Closer {
        const Exports& e;
        ExcHandle* h;
        ~Closer() { e.freeExclusive(h); }
    } closer{e, h};

    int32_t length = 0;
    const std::string base = Joined(baseLines);
    const int32_t set = e.setBase(h, base.c_str(), &length);
    if (set == -1) {
        std::size_t number = 0;
        const char* why = nullptr;
        if (FirstBadLine(baseLines, &number, &why))
            std::fprintf(stderr, "qsvl api pjl: %s line %zu: %s: %s\n", basePath.c_str(), number,
                         Clipped(Shown(baseLines[number - 1])).c_str(), why);
        else
            std::fprintf(stderr, "qsvl api pjl: %s: the service could not take the base\n", basePath.c_str());
        return 1;
    }
    if (set == -2) {
        std::string lacking;
        char value[kPjlTokenSize];
        const bool blank = base.find_first_not_of(" \t\r\n") == std::string::npos;
        for (const auto& r : kRequired) {
            if (blank) break;
            ExcFindPjlValue(base.c_str(), r[0], value);
            if (value[0] == '\0') lacking += std::string(lacking.empty() ? "" : ", ") + r[0] + " (" + r[1] + ")";
        }
        std::fprintf(stderr, "qsvl api pjl: %s: base refused: %s\n", basePath.c_str(),
                     lacking.empty() ? "it holds no line" : ("it does not set " + lacking).c_str());
        return 1;
    }
    if (set == 1) {
        std::printf("base: taken; the printer's rules changed:\n");
        PrintBlock(ReadText(e, h, e.getChange));
    } else {
        std::printf("base: taken as it is\n");
    }

    int failures = 0;
    for (std::size_t i = 0; i < updateLines.size(); ++i) {
        const std::string& line = updateLines[i];
        if (line.find_first_not_of(" \t\r\n") == std::string::npos) continue;
        const std::string where = (updatesPath == "-" ? std::string("standard input") : updatesPath) + " line " +
                                  std::to_string(i + 1);
        const int32_t r = e.update(h, line.c_str(), &length);
        if (r == -1) {
            std::size_t number = 0;
            const char* why = "the service refused it";
            const std::vector<std::string> one{line};
            FirstBadLine(one, &number, &why);
            std::fprintf(stderr, "qsvl api pjl: %s: %s: %s\n", where.c_str(), Clipped(Shown(line)).c_str(), why);
            ++failures;
            continue;
        }
        if (r == 1) {
            const std::string change = ReadText(e, h, e.getChange);
            // A number the variable does not take is refused: the change list puts back the
            // value that stayed.
            if (const std::string range = NumberRangeReason(e, h, line); !range.empty() && ChangesOwnVariable(line, change)) {
                std::fprintf(stderr, "qsvl api pjl: %s: %s: %s; it stays as it was\n", where.c_str(), Clipped(Shown(line)).c_str(),
                             range.c_str());
                ++failures;
                continue;
            }
            std::printf("%s: %s: the printer's rules changed:\n", where.c_str(), Clipped(Shown(line)).c_str());
            PrintBlock(change);
        } else {
            std::printf("%s: %s: no other change\n", where.c_str(), Clipped(Shown(line)).c_str());
        }
    }

    for (const std::string& name : valueNames) {
        int32_t need = 0;
        e.getValue(h, name.c_str(), onlyAvailable ? 1 : 0, 0, nullptr, &need);
        std::vector<char> list(static_cast<std::size_t>(need > 0 ? need : 1), '\0');
        if (need > 0 && e.getValue(h, name.c_str(), onlyAvailable ? 1 : 0, need, list.data(), &need) != 0) need = 0;
        std::printf("values of %s%s:", name.c_str(), onlyAvailable ? " (changing nothing else)" : "");
        if (need <= 0) std::printf(" none");
        for (std::size_t at = 0; need > 0 && at < list.size() && list[at] != '\0';) {
            const std::string v(&list[at]);
            std::printf(" %s", v.c_str());
            at += v.size() + 1;
        }
        std::printf("\n");
    }

    std::printf("command base:\n");
    PrintBlock(ReadText(e, h, e.getBase));

    return failures == 0 ? 0 : 1;
}
