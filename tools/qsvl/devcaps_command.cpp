// qsvl devcaps NAME CAPABILITY [--devmode FILE]: asks a device capability as an application
// does, through the spooler's DeviceCapabilitiesW (which loads the printer's user-interface
// driver), and prints the answer readably: names of papers and bins, sizes, resolutions,
// page counts. The capability is a DC_ name (with or without "DC_", any case) or a number.
// A list is asked twice: once without a buffer for its count, then into a buffer of exactly
// that many elements.
#include <platform/spooler_driver.h>
#include <platform/windows.h>
#include <platform/winddiui.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "input_file.h"
#include "text.h"

namespace {

// How an answer is shown: a plain number, a count of elements of a shape, or two 16-bit
// values packed in the answer.
enum class Shape { Value, Words, Pairs, Names, Dwords, Extent, Fields, TrueType };

// One row of the capability table. The shape decides two things together: how RunDevcaps formats
// the answer, and how many bytes ElementBytes reserves for each element when the answer is a
// count.
struct Capability {
    const char* name;
    WORD index;
    Shape shape;
    // Zero for the other shapes. It has to equal the fixed slot width the driver writes for that
    // capability, because the buffer is sized from it: 24 characters of two bytes make 48 bytes a
    // bin name.
    DWORD nameChars;  // characters of one name for Shape::Names
};

// Names are upper case and without the prefix, since FindCapability compares them with text
// already brought to that form. Rows of shape Words, Pairs, Names and Dwords lead to a second call
// that fetches a list; the other rows are complete with the first answer, so DC_FILEDEPENDENCIES
// prints just its number.
constexpr Capability kCapabilities[] = {
    {"FIELDS", DC_FIELDS, Shape::Fields, 0},
    {"PAPERS", DC_PAPERS, Shape::Words, 0},
    {"PAPERSIZE", DC_PAPERSIZE, Shape::Pairs, 0},
    {"MINEXTENT", DC_MINEXTENT, Shape::Extent, 0},
    {"MAXEXTENT", DC_MAXEXTENT, Shape::Extent, 0},
    {"BINS", DC_BINS, Shape::Words, 0},
    {"DUPLEX", DC_DUPLEX, Shape::Value, 0},
    {"SIZE", DC_SIZE, Shape::Value, 0},
    {"EXTRA", DC_EXTRA, Shape::Value, 0},
    {"VERSION", DC_VERSION, Shape::Value, 0},
    {"DRIVER", DC_DRIVER, Shape::Value, 0},
    {"BINNAMES", DC_BINNAMES, Shape::Names, 24},
    {"ENUMRESOLUTIONS", DC_ENUMRESOLUTIONS, Shape::Pairs, 0},
    {"FILEDEPENDENCIES", DC_FILEDEPENDENCIES, Shape::Value, 0},
    {"TRUETYPE", DC_TRUETYPE, Shape::TrueType, 0},
    {"PAPERNAMES", DC_PAPERNAMES, Shape::Names, 64},
    {"ORIENTATION", DC_ORIENTATION, Shape::Value, 0},
    {"COPIES", DC_COPIES, Shape::Value, 0},
    {"BINADJUST", DC_BINADJUST, Shape::Value, 0},
    {"EMF_COMPLIANT", DC_EMF_COMPLIANT, Shape::Value, 0},
    {"DATATYPE_PRODUCED", DC_DATATYPE_PRODUCED, Shape::Value, 0},
    {"COLLATE", DC_COLLATE, Shape::Value, 0},
    {"MANUFACTURER", DC_MANUFACTURER, Shape::Value, 0},
    {"MODEL", DC_MODEL, Shape::Value, 0},
    {"PERSONALITY", DC_PERSONALITY, Shape::Names, 32},
    {"PRINTRATE", DC_PRINTRATE, Shape::Value, 0},
    {"PRINTRATEUNIT", DC_PRINTRATEUNIT, Shape::Value, 0},
    {"PRINTERMEM", DC_PRINTERMEM, Shape::Value, 0},
    {"MEDIAREADY", DC_MEDIAREADY, Shape::Names, 64},
    {"STAPLE", DC_STAPLE, Shape::Value, 0},
    {"PRINTRATEPPM", DC_PRINTRATEPPM, Shape::Value, 0},
    {"COLORDEVICE", DC_COLORDEVICE, Shape::Value, 0},
    {"NUP", DC_NUP, Shape::Dwords, 0},
};

// The cast to unsigned char matters: toupper is undefined for a negative char, which a non-ASCII
// byte of an argument can be.
std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The capability a name or number gives; an index outside the table is asked as a value.
bool FindCapability(const std::string& text, Capability& out) {
    // The prefix is cut after the upper-casing, so "dc_papers", "DC_Papers" and "papers" all
    // become "PAPERS".
    std::string name = Upper(text);
    if (name.rfind("DC_", 0) == 0) name = name.substr(3);
    for (const Capability& c : kCapabilities)
        if (name == c.name) {
            out = c;
            return true;
        }
    // No name matched, so the original text is tried as a number. Base 0 takes decimal,
    // hexadecimal and octal forms: "16" and "0x10" both give 16, while "010" gives 8.
    char* end = nullptr;
    const unsigned long n = std::strtoul(text.c_str(), &end, 0);
    // Empty text needs its own test, because strtoul then leaves end on the terminator, just as
    // after a complete number. The upper bound keeps the cast to WORD below from dropping bits:
    // 65536 would otherwise become 0.
    if (text.empty() || end == nullptr || *end != 0 || n > 0xFFFF) return false;
    // A number that stands in the table takes its whole row, so it is labelled and printed exactly
    // as if its name had been given.
    for (const Capability& c : kCapabilities)
        if (c.index == n) {
            out = c;
            return true;
        }
    // The empty name makes Label print the index instead. Shape::Value ends the command after the
    // first call, which is needed because the element size of an unknown list cannot be told.
    out = {"", static_cast<WORD>(n), Shape::Value, 0};
    return true;
}

// Size of one list element, used both to size the buffer and to step through it, so the two cannot
// disagree. A paper name takes 64 * 2 = 128 bytes. Zero means the answer is not a count;
// RunDevcaps returns for those shapes before it allocates.
DWORD ElementBytes(const Capability& c) {
    switch (c.shape) {
    case Shape::Words: return sizeof(WORD);
    case Shape::Pairs: return 2 * sizeof(LONG);
    case Shape::Names: return c.nameChars * sizeof(WCHAR);
    case Shape::Dwords: return sizeof(DWORD);
    default: return 0;
    }
}

// Relies on name never being null: a row made from an unknown number carries an empty string.
std::string Label(const Capability& c) {
    return c.name[0] != 0 ? std::string("DC_") + c.name : "capability " + std::to_string(c.index);
}

// Prints count elements; the buffer must hold at least that many of ElementBytes each. Values are
// copied out with memcpy rather than read through a cast pointer, as the storage is plain bytes.
void PrintList(const Capability& c, const std::vector<BYTE>& buffer, int count) {
    for (int i = 0; i < count; ++i) {
        const BYTE* at = buffer.data() + static_cast<size_t>(i) * ElementBytes(c);
        switch (c.shape) {
        case Shape::Words: {
            WORD v;
            std::memcpy(&v, at, sizeof v);
            std::printf("  %u\n", v);
            break;
        }
        case Shape::Pairs: {
            LONG v[2];
            std::memcpy(v, at, sizeof v);
            std::printf("  %ld x %ld\n", static_cast<long>(v[0]), static_cast<long>(v[1]));
            break;
        }
        case Shape::Names: {
            // One character more than the slot, left at zero: a name that fills its whole slot
            // comes without a terminator, and the conversion would run on past it.
            std::vector<WCHAR> name(c.nameChars + 1, 0);
            std::memcpy(name.data(), at, c.nameChars * sizeof(WCHAR));
            std::printf("  \"%s\"\n", ToUtf8(name.data()).c_str());
            break;
        }
        case Shape::Dwords: {
            DWORD v;
            std::memcpy(&v, at, sizeof v);
            std::printf("  %u\n", v);
            break;
        }
        default: break;
        }
    }
}

}  // namespace

// Returns 2 for an unknown capability and 1 when a file, the printer or the list fails. An answer
// of -1 still returns 0, because the question was asked and answered.
int RunDevcaps(const Args& args) {
    if (args.size() != 2 && !(args.size() == 4 && args[2] == "--devmode")) return kBadUsage;
    Capability cap{};
    if (!FindCapability(args[1], cap)) {
        std::fprintf(stderr, "qsvl devcaps: '%s' is not a capability (a DC_ name or a number up to 65535)\n",
                     args[1].c_str());
        return 2;
    }
    std::vector<BYTE> devmode;
    if (args.size() == 4) {
        std::string error;
        if (!ReadInputFile(args[3], kMaxDevmodeFileBytes, "device-mode file", devmode, error)) {
            std::fprintf(stderr, "qsvl devcaps: %s\n", error.c_str());
            return 1;
        }
        // The driver reads dmSize + dmDriverExtra bytes of it: the file must hold them.
        if (devmode.size() < sizeof(DEVMODEW) ||
            devmode.size() < static_cast<size_t>(reinterpret_cast<const DEVMODEW*>(devmode.data())->dmSize) +
                                 reinterpret_cast<const DEVMODEW*>(devmode.data())->dmDriverExtra) {
            std::fprintf(stderr, "qsvl devcaps: %s: the file holds less than its device mode's own sizes\n",
                         args[3].c_str());
            return 1;
        }
    }
    const std::u16string name = FromUtf8(args[0]);
    HANDLE printer = nullptr;
    // The handle is not used for the query, which goes by name. Opening first serves to tell a
    // printer that cannot be opened, with its reason, from a driver that answers -1.
    if (!OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &printer, nullptr)) {
        std::fprintf(stderr, "qsvl devcaps: %s\n", PrinterOpenFailure(args[0]).c_str());
        return 1;
    }
    ClosePrinter(printer);
    // An empty buffer can only mean that --devmode was not given, since an empty file has already
    // failed the size test above. Null then asks for the printer's defaults.
    const auto* dm = devmode.empty() ? nullptr : reinterpret_cast<const DEVMODEW*>(devmode.data());
    // With no output buffer, list capabilities return their element count and the others return
    // the value itself.
    const int answer = DeviceCapabilitiesW(name.c_str(), nullptr, cap.index, nullptr, dm);
    const std::string label = Label(cap);
    // -1 is the driver's answer for a capability it does not give (GDI_ERROR).
    if (answer == -1) {
        std::printf("%s: -1 (no answer)\n", label.c_str());
        return 0;
    }
    switch (cap.shape) {
    // Width is in the low word and length in the high word: 0x0B9A0834 prints as 2100 x 2970,
    // which is A4. The cast to unsigned comes before the shift so that a high word from 0x8000 up
    // is not sign-extended.
    case Shape::Extent:
        std::printf("%s: %u x %u (0.1 mm)\n", label.c_str(), static_cast<unsigned>(answer) & 0xFFFF,
                    static_cast<unsigned>(answer) >> 16);
        return 0;
    case Shape::Fields: std::printf("%s: 0x%08X\n", label.c_str(), static_cast<unsigned>(answer)); return 0;
    case Shape::TrueType:
        std::printf("%s: %d (%s%s)\n", label.c_str(), answer, (answer & DCTT_BITMAP) ? "bitmap" : "",
                    (answer & DCTT_SUBDEV) ? ", device substitution" : "");
        return 0;
    case Shape::Value: std::printf("%s: %d\n", label.c_str(), answer); return 0;
    default: break;
    }
    // The extra byte keeps the vector non-empty for a count of zero; a null data pointer would
    // turn the second call into another count request. Three paper names take 3 * 128 + 1 = 385
    // bytes.
    std::vector<BYTE> buffer(static_cast<size_t>(answer) * ElementBytes(cap) + 1, 0);
    const int filled = DeviceCapabilitiesW(name.c_str(), nullptr, cap.index, reinterpret_cast<LPWSTR>(buffer.data()), dm);
    // PrintList would trust the first count, so a different second answer ends the command before
    // anything of the list is printed.
    if (filled != answer) {
        std::fprintf(stderr, "qsvl devcaps: %s: the count changed between the two calls (%d, then %d)\n",
                     label.c_str(), answer, filled);
        return 1;
    }
    std::printf("%s: %d\n", label.c_str(), answer);
    PrintList(cap, buffer, answer);
    return 0;
}
