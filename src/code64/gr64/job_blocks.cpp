// The blocks a job carries besides its templates: the JOBNAME line (a second 0xF3 block) and
// the device-mode block (0xF7); and the document name they are made from, with the name the
// spooler holds for a job (used when the job is spooled as EMF, where the name given to
// DrvStartDoc may not be the application's).
#include "job_blocks.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "qsvl/settings.h"
#include "device_paper.h"
#include "device_record.h"
#include "qsvl/le_bytes.h"
#include "stream_chunks.h"
#include "text_convert.h"

namespace {

constexpr DWORD kFrontFitStandard = 0x8;
constexpr DWORD kFrontFitListed = 0x20;

constexpr char kJobNamePrefix[] = "@PJL SET JOBNAME = \"";
static_assert(sizeof kJobNamePrefix - 1 == kJobNamePrefixBytes);
constexpr char kJobNameSuffix[] = "\"\r\n";
// The whole line stays within 255 bytes.
static_assert(kJobNamePrefixBytes + kJobNameMaxNameBytes + sizeof kJobNameSuffix - 1 == 255);

// Public device-mode fields that give its extent.
constexpr std::size_t kOffDmSize = 68;
constexpr std::size_t kOffDmDriverExtra = 70;

bool IsControlByte(unsigned char c) { return c < 0x20 || c == 0x7F; }

// A byte that can follow a lead byte as the second byte of a double-byte character.
bool IsTrailByte(unsigned char c) { return c >= 0x40 && c != 0x7F; }

}  // namespace

// ---------------------------------------------------------------------------
// Document name

bool GrQueryJobDocumentName(HANDLE printer, DWORD jobId, std::u16string* name) {
    if (name == nullptr) return false;
    name->clear();
    if (printer == nullptr || jobId == 0) return false;
    DWORD needed = 0;
    GetJobW(printer, jobId, 2, nullptr, 0, &needed);
    if (needed < sizeof(JOB_INFO_2W)) return false;
    std::vector<BYTE> buffer(needed);
    if (!GetJobW(printer, jobId, 2, buffer.data(), needed, &needed)) return false;
    JOB_INFO_2W info;
    std::memcpy(&info, buffer.data(), sizeof info);
    if (info.pDocument == nullptr) return false;
    // The text must end inside the answer.
    const auto* start = reinterpret_cast<const BYTE*>(info.pDocument);
    const BYTE* end = buffer.data() + buffer.size();
    if (start < buffer.data() || start >= end) return false;
    const std::size_t room = static_cast<std::size_t>(end - start) / sizeof(WCHAR);
    std::size_t length = 0;
    while (length < room && info.pDocument[length] != 0) ++length;
    if (length == room) return false;
    name->assign(info.pDocument, length);
    return true;
}

void GrStoreDocumentName(PrinterDevice* pdev, LPCWSTR name) {
    if (pdev->docName != nullptr) GrPoolFree(pdev->pool, pdev->docName);
    pdev->docName = nullptr;
    pdev->docNameLength = 0;
    if (name == nullptr) return;
    std::size_t chars = 0;
    while (chars < kDocNameMaxChars && name[chars] != 0) ++chars;
    if (chars == 0) return;
    // The conversion never writes more bytes than it reads.
    auto* bytes = static_cast<char*>(GrPoolAlloc(pdev->pool, 2 * chars + 1));
    if (bytes == nullptr) return;
    const int got = GrUnicodeToAnsi(bytes, name, static_cast<int>(2 * chars), 0x80);
    const int length = std::clamp(got, 0, static_cast<int>(2 * chars));
    bytes[length] = 0;
    pdev->docName = bytes;
    pdev->docNameLength = static_cast<SHORT>(length);
}

// ---------------------------------------------------------------------------
// JOBNAME

std::string GrJobNamePayload(const char* name, std::size_t length) {
    std::string line(kJobNamePrefix);
    const std::size_t n = name != nullptr ? std::min(length, kJobNameMaxNameBytes) : 0;
    const UINT codePage = GetACP();
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (IsDBCSLeadByteEx(codePage, c)) {
            // A double-byte character is copied whole or not at all. A lead byte whose next
            // byte is no trail byte is no character: sent alone it would swallow the byte
            // after it (the closing quote at the end), so it becomes a blank.
            if (i + 1 >= n) break;
            const auto next = static_cast<unsigned char>(name[i + 1]);
            if (!IsTrailByte(next)) {
                line.push_back(' ');
                continue;
            }
            line.push_back(static_cast<char>(c));
            line.push_back(static_cast<char>(next));
            ++i;
        } else if (c == '"') {
            line.push_back('\'');
        } else if (IsControlByte(c)) {
            line.push_back(' ');
        } else {
            line.push_back(static_cast<char>(c));
        }
    }
    line += kJobNameSuffix;
    return line;
}

BOOL GrSendJobNameBlock(PrinterDevice* pdev) {
    const std::size_t length = pdev->docNameLength > 0 ? static_cast<std::size_t>(pdev->docNameLength) : 0;
    const std::string payload = GrJobNamePayload(pdev->docName, length);
    return GrWriteBlock(&pdev->stream, kBlockJobHeader, payload.data(), static_cast<DWORD>(payload.size()));
}

// ---------------------------------------------------------------------------
// Device mode

DWORD GrDevmodeBlockSize(const BYTE* devmode) {
    const DWORD full = CfgGetDevmodeSize();
    if (devmode == nullptr) return full;
    const DWORD own = static_cast<DWORD>(LeRead16(devmode + kOffDmSize)) + LeRead16(devmode + kOffDmDriverExtra);
    return std::max(own, full);
}

BOOL GrSendDevmodeBlock(PrinterDevice* pdev) {
    SettingsContext* settings = pdev->settings;
    const BYTE* devmode = settings != nullptr ? settings->devmode : nullptr;
    const DWORD size = GrDevmodeBlockSize(devmode);
    BYTE header[kBlockHeaderBytes];
    GrFillBlockHeader(header, kBlockDevmode, size);
    if (!GrWriteOutput(&pdev->stream, header, sizeof header)) return FALSE;

    // The block carries the paper the user chose, not the rewritten one the pages use.
    const DWORD front = static_cast<DWORD>(CfgGetItemValue(settings, Item::zdmFrontFunc));
    if (front & kFrontFitStandard) GrRestorePaperSet1(settings);
    if (front & kFrontFitListed) GrRestorePaperSet2(settings);

    // The context owns exactly the full device-mode size; a larger size stated by the device
    // mode is made up with zeros, never read from what lies behind it.
    const DWORD owned = devmode != nullptr ? std::min(size, CfgGetDevmodeSize()) : 0;
    BOOL ok = owned == 0 || GrWriteOutput(&pdev->stream, devmode, owned);
    if (ok && size > owned) {
        const std::vector<BYTE> zeros(size - owned, 0);
        ok = GrWriteOutput(&pdev->stream, zeros.data(), zeros.size());
    }

    if ((front & kFrontFitStandard) && GrIsPaperSet1Saved(settings)) {
        GrFitStandardSize(settings);
        GrMarkPaperSet1(settings, 0);
    }
    if ((front & kFrontFitListed) && GrIsPaperSet2Saved(settings)) {
        GrFitListedPaper(settings);
        GrMarkPaperSet2(settings, 0);
    }
    return ok;
}
