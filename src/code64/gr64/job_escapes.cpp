// DrvEscape and its helpers. Every escape checks its buffers against the sizes given with
// them: an input shorter than its record is refused (kEscapeFailed, ERROR_INVALID_PARAMETER),
// and an output is written only when the whole answer fits in it; an output that is too
// small counts as no output buffer.
#include "job_escapes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "qsvl/context.h"
#include "device_record.h"
#include "driver_hooks.h"
#include "stream_chunks.h"
#include "text_convert.h"
#include "qsvl/settings.h"

namespace {

// Escapes whose input text becomes a text setting.
struct TextEscape {
    ULONG escape;
    WORD item;
};
// Escape scans this table before its switch, so a match goes straight to StoreText. The line
// number of escape 117 has no row here because TelLine turns it into a number first.
constexpr TextEscape kTextEscapes[] = {
    {kEscUserCode, Item::zdmUserCode},         {kEscOwnerName, Item::zdmOwnerName},
    {kEscJobPassword, Item::zdmJOBPassword},   {kEscUserId, Item::zdmUserID},
    {kEscDocumentName, Item::zdmDocumentName}, {kEscTelNo, Item::zdmTelNo},
    {kEscStoredPassword, Item::zdmStoredPassword}, {kEscAuthUserName, Item::wdmAuthenticationUserName},
    {kEscAuthNetworkKey, Item::wdmAuthenticationNetworkKey}, {kEscAuthPassword, Item::wdmAuthenticationPassword},
};

// Escapes that answer one 16-bit setting.
struct WordEscape {
    ULONG escape;
    WORD item;
};
// These rows only read a setting: the answer is its low 16 bits, written when the output holds at
// least two bytes.
constexpr WordEscape kWordEscapes[] = {
    {kEscDefaultSource, Item::dmDefaultSource},
    {kEscPrintMethod, Item::zdmPrnMethod},
    {kEscApiUse, Item::zdmAPIUseFlag},
};

// The own table: {731, 15000}, {733, 15001}, {735, 15002} and the closing row of zeros.
ResourceTextRow g_resourceTexts[kResourceTextRows + 1] = {
    {731, 15000, {}},
    {733, 15001, {}},
    {735, 15002, {}},
    {0, 0, {}},
};

// Text kinds of the item table that hold wide characters.
bool IsWideTextKind(DWORD kind) { return kind == 8 || kind == 11; }

// Sets the last error and hands back the failure value, so a caller can refuse in a single return
// statement.
ULONG Refuse() {
    SetLastError(ERROR_INVALID_PARAMETER);
    return kEscapeFailed;
}

// Built byte by byte, low byte first, so the input may lie at any alignment: bytes 34 12 (hex)
// give 0x1234.
WORD ReadU16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
DWORD ReadU32(const BYTE* p) {
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would not
    // fit when shifted by 24.
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}
void WriteU16(BYTE* p, WORD v) {
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
}
void WriteU32(BYTE* p, DWORD v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

// The count of characters (of charBytes each) before the terminator, within the first
// maxChars characters of bytes.
std::size_t TextLength(const BYTE* bytes, std::size_t maxChars, std::size_t charBytes) {
    std::size_t n = 0;
    while (n < maxChars) {
        const BYTE* c = bytes + n * charBytes;
        // A two-byte character ends the text only when both halves are zero, so 41 00 (hex) is a
        // letter and the scan goes on.
        if (c[0] == 0 && (charBytes == 1 || c[1] == 0)) break;
        ++n;
    }
    // Without a terminator this is maxChars, so callers never read past the limit they gave.
    return n;
}

// The input text into the text setting, cut to the field: a text as long as the field fills
// it without a terminator, as a text setting may be.
ULONG StoreText(PrinterDevice* pdev, WORD item, const BYTE* in, ULONG inSize) {
    ItemDescriptor* d = CfgFindItem(pdev->settings, item);
    // A setting the item table lacks is not an error for the caller: the text is dropped and the
    // escape still answers 1.
    if (d == nullptr) return 1;
    const std::size_t charBytes = IsWideTextKind(ItemKind(d->typeWord)) ? 2 : 1;
    const std::size_t fieldBytes = ItemSize(d->typeWord);
    if (inSize < charBytes) return Refuse();
    if (fieldBytes < charBytes) return 1;
    // The divisions drop an odd trailing byte: 7 input bytes of wide text count as 3 characters.
    const std::size_t fieldChars = fieldBytes / charBytes;
    const std::size_t inChars = inSize / charBytes;
    const std::size_t n = TextLength(in, inChars < fieldChars ? inChars : fieldChars, charBytes);
    // The buffer has the field's full size and starts as zeros, so a short text is followed by
    // zeros up to the field's end. With an 8-byte field of 8-bit text, a 3-character input gives 3
    // characters and 5 zeros, and a 12-character input gives its first 8 characters.
    std::vector<BYTE> field(fieldBytes, 0);
    std::memcpy(field.data(), in, n * charBytes);
    CfgWriteItemRaw(pdev->settings, d, reinterpret_cast<ULONG_PTR>(field.data()));
    return 1;
}

ULONG SetCopyCount(PrinterDevice* pdev, const BYTE* in, ULONG inSize, BYTE* out, ULONG outSize) {
    // A missing input fails without touching the last error, unlike an input of one to three
    // bytes, which is refused.
    if (in == nullptr || inSize == 0) return kEscapeFailed;
    if (inSize < 4) return Refuse();
    const LONG count = static_cast<LONG>(ReadU32(in));
    // The upper limit is applied before narrowing to 16 bits; otherwise 70000 would turn into
    // 4464. A count of 998 stays, 999 and above give 999, and the next line turns 0 or -1 into 1.
    SHORT copies = count > 998 ? SHORT{999} : static_cast<SHORT>(count);
    if (copies <= 0) copies = 1;
    pdev->copies = copies;
    if (ItemDescriptor* d = CfgFindItem(pdev->settings, Item::dmCopies)) CfgWriteItemRaw(pdev->settings, d, copies);
    // The caller gets the count in force, not the one it asked for: 1500 is answered with 999.
    if (out != nullptr && outSize >= 4) WriteU32(out, static_cast<DWORD>(static_cast<LONG>(copies)));
    return 1;
}

ULONG PassThrough(PrinterDevice* pdev, const BYTE* in, ULONG inSize) {
    if (in == nullptr || inSize < 2) return Refuse();
    const WORD count = ReadU16(in);
    // The first two bytes hold the count, so a 10-byte input can carry at most 8 data bytes. The
    // subtraction cannot wrap because shorter inputs were refused above.
    if (count > inSize - 2) return Refuse();
    if (!GrPassThrough(&pdev->stream, in + 2, count)) return kEscapeFailed;
    // Success is the number of bytes sent, so a count of 0 answers 0 after flushing the stream.
    return count;
}

ULONG DeviceUnits(const PrinterDevice* pdev, BYTE* out, ULONG outSize) {
    if (out == nullptr || outSize < 16) return 0;
    const bool pageOpen = (pdev->flags & kPdevPageOpen) != 0;
    WriteU32(out, static_cast<DWORD>(pdev->printWidthDots));
    WriteU32(out + 4, static_cast<DWORD>(pdev->printLengthDots));
    // The offsets count only while a page is open; outside a page they are reported as 0.
    WriteU32(out + 8, static_cast<DWORD>(pageOpen ? pdev->offsetX : 0));
    WriteU32(out + 12, static_cast<DWORD>(pageOpen ? pdev->offsetY : 0));
    return 1;
}

// A terminated 8-bit text when all of it fits; otherwise no answer.
ULONG AnswerText(const char* text, std::size_t bytesWithTerminator, BYTE* out, ULONG outSize) {
    if (out == nullptr || outSize < bytesWithTerminator) return 0;
    std::memcpy(out, text, bytesWithTerminator);
    return 1;
}

ULONG OutputLibraryName(const PrinterDevice* pdev, BYTE* out, ULONG outSize) {
    if (out == nullptr || outSize == 0) return 0;
    std::string name;
    if (LPCWSTR wide = pdev->outputLibraryName) {
        // A file name: MAX_PATH characters at most.
        std::size_t chars = 0;
        while (chars < MAX_PATH && wide[chars] != 0) ++chars;
        // Room for two bytes per wide character; the next line cuts the string to the length the
        // conversion reports. With no library name the string stays empty and the answer is a lone
        // terminator.
        name.resize(2 * chars);
        name.resize(static_cast<std::size_t>(GrUnicodeToAnsi(name.data(), wide, static_cast<int>(2 * chars), 0x80)));
    }
    return AnswerText(name.c_str(), name.size() + 1, out, outSize);
}

ULONG TelLine(PrinterDevice* pdev, const BYTE* in, ULONG inSize) {
    if (in == nullptr || inSize == 0) return Refuse();
    // The number is read within the input's size: an input without a terminator ends there.
    const std::string digits(reinterpret_cast<const char*>(in), TextLength(in, inSize, 1));
    // atoi needs a terminated string, hence the copy. Text that does not start with a number gives
    // 0.
    const int value = std::atoi(digits.c_str());
    if (ItemDescriptor* d = CfgFindItem(pdev->settings, Item::zdmTelLine))
        CfgWriteItemRaw(pdev->settings, d, static_cast<ULONG_PTR>(static_cast<DWORD>(value)));
    return 1;
}

ULONG IniPath(PrinterDevice* pdev, const BYTE* in, ULONG inSize) {
    if (in == nullptr || inSize < 2) return Refuse();
    if (pdev->settings == nullptr || pdev->settings->work == nullptr) return 1;
    WCHAR* path = pdev->settings->work->iniPath;
    // The buffer holds MAX_PATH characters with the terminator.
    const std::size_t n = TextLength(in, std::min<std::size_t>(inSize / 2, MAX_PATH - 1), 2);
    // n is at most MAX_PATH - 1, which leaves the last place for the terminator written after the
    // loop.
    for (std::size_t i = 0; i < n; ++i) path[i] = static_cast<WCHAR>(ReadU16(in + 2 * i));
    path[n] = 0;
    return 1;
}

ULONG ResourceTexts(const BYTE* in, ULONG inSize) {
    // No input is accepted as nothing to store, while an input shorter than one row is refused.
    if (in == nullptr || inSize == 0) return 1;
    if (inSize < kResourceTextRowBytes) return Refuse();
    GrStoreResourceTexts(g_resourceTexts, in, inSize);
    return 1;
}

ULONG Escape(PrinterDevice* pdev, ULONG escape, ULONG inSize, const BYTE* in, ULONG outSize, BYTE* out) {
    // A null buffer counts as empty whatever size came with it, so the cases below can rely on the
    // size alone.
    if (in == nullptr) inSize = 0;
    if (out == nullptr) outSize = 0;
    for (const TextEscape& t : kTextEscapes)
        if (t.escape == escape) return in == nullptr ? Refuse() : StoreText(pdev, t.item, in, inSize);
    for (const WordEscape& w : kWordEscapes) {
        if (w.escape != escape) continue;
        if (out != nullptr && outSize >= 2) WriteU16(out, static_cast<WORD>(CfgGetItemValue(pdev->settings, w.item)));
        return 1;
    }
    switch (escape) {
    case kEscQueryEscSupport: {
        if (inSize < 2) return Refuse();
        const WORD asked = ReadU16(in);
        // The copy-count escape is reported with its own value, 999, instead of the plain 1 that
        // GrIsEscapeSupported gives.
        return asked == kEscSetCopyCount ? kEscapeQueryCopies : GrIsEscapeSupported(pdev, asked);
    }
    case kEscSetCopyCount: return SetCopyCount(pdev, in, inSize, out, outSize);
    case kEscPassThrough: return PassThrough(pdev, in, inSize);
    case kEscGetTechnology: return AnswerText(kGrTechnology, sizeof kGrTechnology, out, outSize);
    case kEscGetDeviceUnits: return DeviceUnits(pdev, out, outSize);
    case kEscTelLine: return TelLine(pdev, in, inSize);
    case kEscIniPath: return IniPath(pdev, in, inSize);
    case kEscResourceTexts: return ResourceTexts(in, inSize);
    case kEscBuildId: return AnswerText(kGrBuildId, sizeof kGrBuildId, out, outSize);
    case kEscOutputLibrary: return OutputLibraryName(pdev, out, outSize);
    default: return 0;
    }
}

}  // namespace

ResourceTextRow* GrGetResourceTextTable() { return g_resourceTexts; }

ResourceTextRow* GrFindResourceTextRow(WORD key) {
    // Key 0 marks the closing row, so it can't be looked up.
    if (key == 0) return nullptr;
    for (ResourceTextRow* row = g_resourceTexts; row->key != 0; ++row)
        if (row->key == key) return row;
    return nullptr;
}

void GrResetResourceTextTable() {
    // Only the texts are cleared; the keys must stay, since searches and copies stop at the first
    // key of 0.
    for (ResourceTextRow& row : g_resourceTexts) std::memset(row.text, 0, sizeof row.text);
}

// DrvEscape asks this before dispatching, so a new escape needs an entry here as well as in
// Escape. The default covers the whole range 111 to 126.
ULONG GrIsEscapeSupported(const PrinterDevice* pdev, ULONG escape) {
    switch (escape) {
    case kEscQueryEscSupport:
    case kEscSetCopyCount:
    case kEscGetTechnology:
    case kEscGetDeviceUnits:
    case kEscBuildId:
    case kEscOutputLibrary: return 1;
    case kEscPassThrough: return pdev != nullptr && pdev->rawMode != 0 ? 1 : 0;
    default: return escape >= kEscUserCode && escape <= kEscApiUse ? 1 : 0;
    }
}

BOOL GrPassThrough(CommandStream* stream, const BYTE* bytes, std::size_t count) {
    // Buffered commands go out first so that the raw bytes keep their place in the output order.
    if (!GrFlushStream(stream)) return FALSE;
    if (count == 0) return TRUE;
    return GrWriteOutput(stream, bytes, count);
}

int GrStoreResourceTexts(ResourceTextRow* own, const BYTE* input, std::size_t inputBytes) {
    if (own == nullptr || input == nullptr) return 0;
    // Rounds down to whole rows: 1100 bytes hold 2 rows of 526, and the last 48 bytes are ignored.
    const std::size_t inputRows = inputBytes / kResourceTextRowBytes;
    int copied = 0;
    // Rows are matched by position alone; the key and string id in the input are not looked at.
    for (std::size_t i = 0; own[i].key != 0 && i < inputRows; ++i) {
        const BYTE* text = input + i * kResourceTextRowBytes + offsetof(ResourceTextRow, text);
        const std::size_t n = TextLength(text, kResourceTextChars - 1, 2);
        for (std::size_t c = 0; c < n; ++c) own[i].text[c] = static_cast<WCHAR>(ReadU16(text + 2 * c));
        own[i].text[n] = 0;
        ++copied;
    }
    return copied;
}

extern "C" ULONG APIENTRY DrvEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
    PrinterDevice* pdev = GrPdevFromSurface(pso);
    if (pdev == nullptr) return 0;
    if (GrIsEscapeSupported(pdev, iEsc) != 1) return 0;
    try {
        return Escape(pdev, iEsc, cjIn, static_cast<const BYTE*>(pvIn), cjOut, static_cast<BYTE*>(pvOut));
    } catch (...) {
        // The helpers build strings and vectors, which can throw; an exception must not leave this
        // C entry point, so it becomes a failure result.
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return kEscapeFailed;
    }
}
