// qsvl bidi NAME [--query [answers]]: the bidirectional option state of a printer: whether a
// query is on record (printer data, the shared state INI), zdmBiDirect, the function flags
// and the option and tray settings a query sets. With --query the host plays the printer:
// it installs the bidirectional-component stand-in into the driver directory, scripts the
// stand-in's answers from the options given and runs the option query as the user
// interface asks for it.
#include <platform/atomic_file.h>
#include <platform/control.h>
#include <platform/windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "commands.h"
#include "library_paths.h"
#include "qsvl/bidi.h"
#include "qsvl/context_holder.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "table_ids.h"
#include "text.h"

namespace {

constexpr char16_t kScriptKey[] = u"SOFTWARE\\QSVL Stand-ins\\QXBIDI64";
constexpr char16_t kDriverDir[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";

// The answers the printer gives, from the command line.
struct Answers {
    // An empty string or list means the option was not given; ScriptAnswers then writes no value
    // for it, apart from the defaults it fills in per tray.
    std::string machine;
    std::vector<DWORD> trays, paper, media, attributes, options;
    // -1 stands for no answer, because 0 is a figure the command line may give.
    long long memory = -1;
    std::string version;
    // Not part of the script: it changes the printer itself, and works without --query too.
    bool enable = false;
};

// Appends each comma-separated number to the output. Base 0 lets strtoul read decimal, 0x
// hexadecimal and leading-zero octal, so "1,0x10,010" gives 1, 16 and 8. Numbers ahead of a bad
// part are already appended when it returns false, so the list counts only on true.
bool ParseList(const std::string& text, std::vector<DWORD>* out) {
    size_t i = 0;
    // The bound includes the text's end so that "1," gets a second round with an empty part and is
    // refused; empty text is refused the same way.
    while (i <= text.size()) {
        const size_t comma = text.find(',', i);
        const std::string part = text.substr(i, comma == std::string::npos ? std::string::npos : comma - i);
        char* end = nullptr;
        errno = 0;
        const unsigned long v = std::strtoul(part.c_str(), &end, 0);
        // strtoul stops quietly at a stray character, so the end must be the terminator. errno
        // catches what overflows unsigned long, and the last test what fits a 64-bit unsigned long
        // but no DWORD.
        if (part.empty() || *end != 0 || errno != 0 || v > 0xFFFFFFFFul) return false;
        out->push_back(static_cast<DWORD>(v));
        if (comma == std::string::npos) break;
        i = comma + 1;
    }
    return true;
}

// Puts the lowest byte first whatever the host's byte order: 101 becomes 65 00 00 00 in
// hexadecimal, and n values give 4n bytes.
std::vector<BYTE> Words(const std::vector<DWORD>& values) {
    std::vector<BYTE> bytes;
    for (DWORD v : values)
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<BYTE>(v >> (8 * i)));
    return bytes;
}

// The size goes to the registry in bytes, so text must arrive here with its terminator already
// included.
bool Script(HKEY key, const char16_t* name, DWORD type, const std::vector<BYTE>& bytes) {
    return RegSetValueExW(key, name, 0, type, bytes.data(), static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
}

// Writes the answers as the stand-in's script (a fresh one: earlier answers go).
bool ScriptAnswers(const Answers& a) {
    // The result is not looked at, since the key need not exist yet. Without the deletion, a
    // Query2 from an earlier run would stay in force when this run gives no --options.
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kScriptKey);
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kScriptKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    // Once a write fails, the short circuit in the later steps skips the rest, but the key is
    // still closed at the end.
    bool ok = true;
    if (!a.machine.empty()) {
        const std::u16string name = FromUtf8(a.machine);
        const auto* p = reinterpret_cast<const BYTE*>(name.c_str());
        // REG_SZ data is UTF-16 including its terminator, so a name of 5 units takes (5 + 1) * 2 =
        // 12 bytes.
        ok = ok && Script(key, u"ModelName", REG_SZ, std::vector<BYTE>(p, p + (name.size() + 1) * 2));
    }
    // All four tray values depend on --trays: paper, media or attributes given without it are not
    // written.
    if (!a.trays.empty()) {
        ok = ok && Script(key, u"Query1", REG_BINARY, Words(a.trays));
        // Paper, media and attributes default to plain answers, one per tray.
        std::vector<DWORD> paper = a.paper, media = a.media, attributes = a.attributes;
        // Only an empty list is filled: three trays without --paper answer 23, 23, 23. A list that
        // was given keeps its own length, even when that differs from the number of trays.
        if (paper.empty()) paper.assign(a.trays.size(), 23);
        if (media.empty()) media.assign(a.trays.size(), 1);
        if (attributes.empty()) attributes.assign(a.trays.size(), 0);
        ok = ok && Script(key, u"Query20", REG_BINARY, Words(paper)) && Script(key, u"Query21", REG_BINARY, Words(media)) &&
             Script(key, u"Query23", REG_BINARY, Words(attributes));
    }
    if (!a.options.empty()) ok = ok && Script(key, u"Query2", REG_BINARY, Words(a.options));
    if (a.memory >= 0) ok = ok && Script(key, u"Query11", REG_BINARY, Words({static_cast<DWORD>(a.memory)}));
    if (!a.version.empty()) {
        std::vector<BYTE> text(a.version.begin(), a.version.end());
        // The version goes out as the bytes typed plus one zero byte, unlike the model name, which
        // is UTF-16.
        text.push_back(0);
        ok = ok && Script(key, u"Query8", REG_BINARY, text);
    }
    RegCloseKey(key);
    return ok;
}

// The stand-in in the driver directory, loaded through the module map. The marker file is
// written whole (printers set up at once share the driver directory); false with the system's
// error.
bool InstallComponent() {
    // The marker's file name and the registered module name are the same constant and must stay
    // so. Registration runs only once the marker is written.
    const std::u16string path = std::u16string(kDriverDir) + kBidiComponentFile;
    static const char kNote[] = "installed library; loaded through the machine root's module map\n";
    return QsvlWriteFileAtomicW(path.c_str(), kNote, sizeof kNote - 1) != FALSE &&
           PlatRegisterModule(kBidiComponentFile, BidiComponentLibrary());
}

// Turns the printer's bidirectional communication on, as its administrator would.
bool EnableBidi(HANDLE printer) {
    DWORD needed = 0;
    // Called without a buffer only to learn the size; the failure is expected, and a size still at
    // 0 means that not even this could be had.
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    if (needed == 0) return false;
    std::vector<BYTE> block(needed);
    if (!GetPrinterW(printer, 2, block.data(), needed, &needed)) return false;
    // The whole level 2 record is read and written back so that only this one bit changes. Its
    // strings point into the block, which must therefore outlive the SetPrinterW call.
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(block.data());
    info->Attributes |= PRINTER_ATTRIBUTE_ENABLE_BIDI;
    return SetPrinterW(printer, 2, block.data(), 0) != FALSE;
}

std::string FieldName(SettingsContext* ctx, WORD id) {
    const ItemDescriptor* d = CfgFindItem(ctx, id);
    if (d != nullptr && d->side != nullptr && d->side->fieldName != nullptr) return ToUtf8(d->side->fieldName);
    return "item" + std::to_string(id);
}

std::string TextOf(SettingsContext* ctx, WORD id) {
    WCHAR text[300] = {};
    // An item that is missing, or whose size is 300 or more, leaves the zeroed buffer as it is and
    // shows as empty text.
    if (ItemDescriptor* d = CfgFindItem(ctx, id); d != nullptr && ItemSize(d->typeWord) < 300) CfgGetItemString(ctx, d, text);
    return ToUtf8(text);
}

void Show(SettingsContext* ctx) {
    BidiState state{};
    StoGetBidiState(ctx, &state);
    std::printf("query on record in printer data: %s\n", state.inPrinterData ? "yes" : "no");
    // Three-way value: the sign is tested first, because a negative number would otherwise count
    // as true and print "yes".
    std::printf("query kept in the state INI: %s\n",
                state.inStateIni < 0 ? "no entry" : state.inStateIni ? "yes" : "no");
    std::printf("zdmBiDirect=%u\n", state.biDirect);
    std::printf("zdmBidiFunc=0x%02X\n", state.functionFlags);
    // The option and tray bits a query sets (source and output options, tray fields and
    // orientations), by name.
    std::string on;
    // Both ends are inclusive, so + 63 takes in the 64 ids from zdmTrayField0 on. Ids without a
    // descriptor are passed over in the loop.
    const WORD ranges[][2] = {{Item::zdmSourceOptionTypeDuplex, Item::zdmTrayField0 + 63},
                              {Item::zdmOutputOption3TypeFoldingUnit, Item::zdmOutputOption4Type31}};
    for (const auto& range : ranges)
        for (WORD id = range[0]; id <= range[1]; ++id)
            if (const ItemDescriptor* d = CfgFindItem(ctx, id); d != nullptr && ItemKind(d->typeWord) >= 16 &&
                                                                 CfgReadItemRaw(ctx, d) != 0)
                on += (on.empty() ? "" : " ") + FieldName(ctx, id);
    std::printf("installed: %s\n", on.empty() ? "(none)" : on.c_str());
    for (WORD id : {Item::zdmPrinterMemory, Item::zdmMemoryType, Item::zdmCoverDefTray, Item::zdmMPDefTray,
                    Item::zdmReverseCoverDefTray})
        std::printf("%s=%lu\n", FieldName(ctx, id).c_str(), static_cast<unsigned long>(CfgGetItemValue(ctx, id)));
    for (WORD id : {Item::zdmSystemVersion, Item::zdmEmulationVersion})
        std::printf("%s=\"%s\"\n", FieldName(ctx, id).c_str(), TextOf(ctx, id).c_str());
}

}  // namespace

// Returns 0 when done, 1 when a step on the printer fails, 2 for a value that cannot be read. The
// arguments are parsed completely before the printer is opened, so a bad one changes nothing.
int RunBidi(const Args& args) {
    if (args.empty()) return kBadUsage;
    Answers answers;
    bool query = false;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        // Captures i by reference, so taking the value also moves the loop past it; a still names
        // the option for the message.
        auto list = [&](std::vector<DWORD>* out) {
            if (!hasValue || !ParseList(args[++i], out)) {
                std::fprintf(stderr, "qsvl bidi: %s wants a list of numbers such as 1,3,101\n", a.c_str());
                return false;
            }
            return true;
        };
        if (a == "--query") {
            query = true;
        } else if (a == "--enable") {
            answers.enable = true;
        } else if (a == "--machine" && hasValue) {
            answers.machine = args[++i];
        } else if (a == "--version" && hasValue) {
            answers.version = args[++i];
        } else if (a == "--memory" && hasValue) {
            char* end = nullptr;
            answers.memory = std::strtoll(args[++i].c_str(), &end, 10);
            // Overflow needs no errno test: strtoll then returns its largest or smallest value,
            // and both fall outside these bounds.
            if (*end != 0 || answers.memory < 0 || answers.memory > 0xFFFFFFFFll) {
                std::fprintf(stderr, "qsvl bidi: --memory wants a number of bytes\n");
                return 2;
            }
        } else if (a == "--trays") {
            if (!list(&answers.trays)) return 2;
        } else if (a == "--paper") {
            if (!list(&answers.paper)) return 2;
        } else if (a == "--media") {
            if (!list(&answers.media)) return 2;
        } else if (a == "--attributes") {
            if (!list(&answers.attributes)) return 2;
        } else if (a == "--options") {
            if (!list(&answers.options)) return 2;
        } else {
            // Also reached when --machine, --version or --memory comes last without a value; the
            // list options report that themselves.
            return kBadUsage;
        }
    }
    std::u16string name = FromUtf8(args[0]);
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name.data(), &printer, nullptr)) {
        std::fprintf(stderr, "qsvl bidi: %s\n", PrinterOpenFailure(args[0]).c_str());
        return 1;
    }
    // From here on a failure sets the status instead of returning, so that ClosePrinter is
    // reached.
    int status = 0;
    if (answers.enable && !EnableBidi(printer)) {
        std::fprintf(stderr, "qsvl bidi: '%s': cannot turn bidirectional communication on\n", args[0].c_str());
        status = 1;
    }
    // Answers given without --query are parsed but not scripted.
    if (status == 0 && query && (!InstallComponent() || !ScriptAnswers(answers))) {
        std::fprintf(stderr, "qsvl bidi: cannot install the bidirectional component: %s\n", ErrorText(GetLastError()).c_str());
        status = 1;
    }
    if (status == 0) {
        // The holder ends with this block, so the context is released before the printer handle it
        // was created with is closed.
        SettingsContextHolder held(CfgCreateContextEx(printer, printer, nullptr, 0, 0, 0, nullptr), kReleaseDestroy);
        if (!held) {
            std::fprintf(stderr, "qsvl bidi: '%s': no settings context (is its model file there?)\n", args[0].c_str());
            status = 1;
        } else {
            BidiState state{};
            StoGetBidiState(held.get(), &state);
            std::printf("printer '%s': bidirectional communication %s\n", args[0].c_str(),
                        state.printerBidi ? "on" : "off");
            if (query) {
                const BOOL done = StoQueryBidiOptionsFromUi(held.get(), nullptr);
                std::printf("query: %s\n", done ? "done" : "failed");
                if (!done) status = 1;
            } else {
                // A query on record sets zdmBiDirect; none is run here.
                StoEnsureBidiOptions(held.get(), FALSE);
            }
            Show(held.get());
        }
    }
    ClosePrinter(printer);
    return status;
}
