// qsvl api NAME caps [ID]: what the printer offers, asked as an outside program asks it.
// Without an id every capability of the table is listed with its answer (and its list,
// names and pairs written out); with an id, that one. The host asks with QSVLDrvGetCaps as a
// program does: first the count, then into a buffer of count x the id's element size (the
// capability table's own sizes), with room to spare that must stay untouched.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "api_host.h"
#include "commands.h"
#include "qsvlexc.h"

namespace {

using GetCapsFn = int32_t (*)(uint32_t, uint32_t, void*);

// The shape and element size of each capability, from the capability table itself.
enum class Shape { Scalar, List, Pair };
struct CapsShapeRow {
    DWORD id;
    Shape shape;
    DWORD element;
};
constexpr CapsShapeRow kShapes[] = {
#define QSVL_CAPS_ROW(id, supported, gate, handler, shape, element, setting, flags) {id, Shape::shape, element},
#include "caps/caps_items.def"
#undef QSVL_CAPS_ROW
};
const CapsShapeRow* ShapeOf(DWORD id) {
    for (const CapsShapeRow& row : kShapes)
        if (row.id == id) return &row;
    return nullptr;
}
DWORD ElementSize(DWORD id) {
    const CapsShapeRow* row = ShapeOf(id);
    return row != nullptr ? row->element : 0;
}
// The bytes an answer takes in the caller's buffer.
size_t AnswerBytes(DWORD id, LONG answer) {
    const CapsShapeRow* row = ShapeOf(id);
    if (row == nullptr) return 0;
    if (row->shape == Shape::Pair) return row->element;
    if (row->shape == Shape::List && answer > 0) return static_cast<size_t>(answer) * row->element;
    return 0;
}
// Room past the announced bytes that the answer must leave as it was.
constexpr size_t kSlack = 4096;
constexpr BYTE kUntouched = 0xA5;

// Capabilities that write two 16-bit numbers (width then length, or two zoom limits) and
// those that write two 32-bit numbers.
bool IsPair16(DWORD id) { return id == 13 || id == 14 || id == 20 || id == 21; }
bool IsPair32(DWORD id) { return id == 124 || id == 125; }
// The paper-size list: two 32-bit numbers per entry.
constexpr DWORD kPaperDimensions = 12;

DWORD Word32(const std::vector<BYTE>& b, size_t off) {
    return b[off] | b[off + 1] << 8 | b[off + 2] << 16 | static_cast<DWORD>(b[off + 3]) << 24;
}
WORD Word16(const std::vector<BYTE>& b, size_t off) { return static_cast<WORD>(b[off] | b[off + 1] << 8); }

std::string IdText(DWORD id) {
    char text[32];
    std::snprintf(text, sizeof text, id > 0xFFFF ? "0x%X" : "%u", id);
    return text;
}

// The entries an answer wrote, readably.
void PrintEntries(DWORD id, const std::vector<BYTE>& buffer, LONG answer, DWORD element) {
    if (IsPair16(id)) {
        std::printf("  {%u, %u}\n", Word16(buffer, 0), Word16(buffer, 2));
        return;
    }
    if (IsPair32(id)) {
        std::printf("  {%u, %u}\n", Word32(buffer, 0), Word32(buffer, 4));
        return;
    }
    for (LONG i = 0; i < answer; ++i) {
        const size_t off = static_cast<size_t>(i) * element;
        if (id == kPaperDimensions)
            std::printf("  %ld: %u x %u\n", static_cast<long>(i), Word32(buffer, off), Word32(buffer, off + 4));
        else if (element == 4)
            std::printf("  %ld: %u\n", static_cast<long>(i), Word32(buffer, off));
        else
            std::printf("  %ld: \"%.*s\"\n", static_cast<long>(i),
                        static_cast<int>(strnlen(reinterpret_cast<const char*>(&buffer[off]), element)),
                        reinterpret_cast<const char*>(&buffer[off]));
    }
}

// One capability: its answer and what it wrote; false when the library refused it.
bool PrintCaps(ApiHost& host, GetCapsFn getCaps, DWORD id, bool all) {
    const LONG asked = getCaps(host.session(), id, nullptr);
    if (all && asked == 0) return true;  // not offered: the listing leaves it out
    if (id == QSVL_CAPS_STATUS_BITMAP) {
        if (asked <= 0) return false;
        std::vector<BYTE> bitmap(static_cast<size_t>(asked) + kSlack, kUntouched);
        if (getCaps(host.session(), id, bitmap.data()) != asked) return false;
        std::string served;
        for (DWORD i = 1; i <= static_cast<DWORD>(asked) * 8; ++i)
            if (bitmap[(i - 1) / 8] & (0x80 >> ((i - 1) % 8))) served += " " + std::to_string(i);
        std::printf("caps 0 (served status ids, %d bytes):%s\n", asked, served.c_str());
        return true;
    }
    const DWORD element = ElementSize(id);
    if (asked < 0 && !IsPair16(id)) {
        std::printf("caps %s: %d (last error %u)\n", IdText(id).c_str(), asked, host.LastError());
        return true;
    }
    const size_t needed = AnswerBytes(id, asked);
    if (needed == 0) {
        std::printf("caps %s: %d\n", IdText(id).c_str(), asked);
        return true;
    }
    std::vector<BYTE> buffer(needed + kSlack, kUntouched);
    const LONG answer = getCaps(host.session(), id, buffer.data());
    // A list that outgrew its count between the two asks would have written past the bytes
    // it announced: it is named, not printed.
    const bool list = ShapeOf(id) != nullptr && ShapeOf(id)->shape == Shape::List;
    if ((list && answer > asked) ||
        std::any_of(buffer.begin() + static_cast<std::ptrdiff_t>(needed), buffer.end(), [](BYTE b) { return b != kUntouched; })) {
        std::fprintf(stderr, "qsvl api: caps %s changed while it was read (%zu bytes expected)\n", IdText(id).c_str(),
                     needed);
        return false;
    }
    if (answer < 0) {
        std::printf("caps %s: %d (last error %u)\n", IdText(id).c_str(), answer, host.LastError());
        return true;
    }
    buffer.resize(needed);
    if (IsPair16(id) || IsPair32(id))
        std::printf("caps %s: %d, pair of %u-bit numbers\n", IdText(id).c_str(), answer, IsPair16(id) ? 16u : 32u);
    else
        std::printf("caps %s: %d %s of %u bytes\n", IdText(id).c_str(), answer, answer == 1 ? "entry" : "entries",
                    element);
    PrintEntries(id, buffer, answer, element);
    return true;
}

bool ParseCapsId(const std::string& text, DWORD* id) {
    if (text.empty() || text.size() > 12) return false;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 0);
    if (end == nullptr || *end != 0 || v > 0xFFFFFFFFull || text[0] == '-') return false;
    *id = static_cast<DWORD>(v);
    return true;
}

}  // namespace

int RunApiCaps(ApiHost& host, const Args& args) {
    if (args.size() > 1) return kBadUsage;
    auto getCaps = host.Export<GetCapsFn>("QSVLDrvGetCaps");
    if (getCaps == nullptr) {
        std::fprintf(stderr, "qsvl api: the library lacks its capability exports\n");
        return 1;
    }
    if (args.size() == 1) {
        DWORD id = 0;
        if (!ParseCapsId(args[0], &id)) {
            std::fprintf(stderr, "qsvl api: '%s' is not a capability id\n", args[0].c_str());
            return 2;
        }
        if (id == QSVL_CAPS_BUILD_ALL || id == QSVL_CAPS_FREE_ALL) {
            std::fprintf(stderr, "qsvl api: caps %s is the all-capabilities record; list it with `caps`\n",
                         IdText(id).c_str());
            return 2;
        }
        return PrintCaps(host, getCaps, id, false) ? 0 : 1;
    }
    std::printf("capabilities of '%s' (level %d):\n", host.printer().c_str(), host.level());
    bool ok = PrintCaps(host, getCaps, QSVL_CAPS_STATUS_BITMAP, true);
    std::vector<DWORD> ids;
    for (DWORD id = 1; id <= 127; ++id) ids.push_back(id);
    for (DWORD id = 257; id <= 282; ++id) ids.push_back(id);
    ids.push_back(QSVL_CAPS_MACHINE_COLOR);
    for (DWORD id : ids) ok = PrintCaps(host, getCaps, id, true) && ok;
    return ok ? 0 : 1;
}
