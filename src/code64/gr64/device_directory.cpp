// The printer's driver directory, and the process's PATH that the driver's own libraries are
// found through.
#include "device_directory.h"

#include <cstring>
#include <string_view>

#include "device_record.h"

namespace {

// Characters before the terminator, at most limit + 1 (so that "longer than limit" shows).
SIZE_T BoundedLength(const WCHAR* text, SIZE_T limit) {
    SIZE_T n = 0;
    while (n <= limit && text[n] != 0) ++n;
    return n;
}

}  // namespace

// ---------------------------------------------------------------------------
// Driver directory and PATH

BOOL GrAddToPath(PrinterDevice* pdev, const WCHAR* directory) {
    if (pdev == nullptr || directory == nullptr) return FALSE;
    const SIZE_T dirLength = BoundedLength(directory, kGrDriverDirChars);
    if (dirLength >= kGrDriverDirChars) return FALSE;
    static const WCHAR kPath[] = u"PATH";

    WCHAR first[kGrPathBufferChars];
    WCHAR* path = first;
    SIZE_T capacity = kGrPathBufferChars;
    WCHAR* extra = nullptr;
    // 0 is a missing or an empty PATH; both count as empty.
    DWORD got = GetEnvironmentVariableW(kPath, first, kGrPathBufferChars);
    if (got == 0) first[0] = 0;
    if (got + dirLength >= kGrPathBufferChars - 1) {
        // Too long for the first buffer (got is then the size PATH needs): read it again into
        // one that also holds the separator and the directory.
        capacity = static_cast<SIZE_T>(got) + dirLength + 2;
        extra = static_cast<WCHAR*>(GrPoolAlloc(pdev->pool, capacity * sizeof(WCHAR)));
        if (extra == nullptr) return FALSE;
        got = GetEnvironmentVariableW(kPath, extra, static_cast<DWORD>(capacity));
        if (got == 0) extra[0] = 0;
        path = extra;
    }
    // PATH may have grown between the two reads: never append past the buffer.
    if (got >= capacity || static_cast<SIZE_T>(got) + dirLength + 2 > capacity) {
        GrPoolFree(pdev->pool, extra);
        return FALSE;
    }
    const std::u16string_view current(path, got);
    BOOL ok = TRUE;
    if (current.find(std::u16string_view(directory, dirLength)) == std::u16string_view::npos) {
        path[got] = u';';
        std::memcpy(path + got + 1, directory, dirLength * sizeof(WCHAR));
        path[got + 1 + dirLength] = 0;
        ok = SetEnvironmentVariableW(kPath, path);
    }
    GrPoolFree(pdev->pool, extra);
    return ok;
}

BOOL GrGetDriverDirectory(PrinterDevice* pdev, HANDLE printer, WCHAR* buffer, BOOL withLibrary) {
    if (buffer == nullptr) return FALSE;
    buffer[0] = 0;
    if (pdev == nullptr || pdev->pool == nullptr) return FALSE;

    // 1. The driver path from DRIVER_INFO_2, sized by a first call.
    DWORD needed = 0;
    GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
    if (needed < sizeof(DRIVER_INFO_2W)) return FALSE;
    auto* info = static_cast<BYTE*>(GrPoolAlloc(pdev->pool, needed));
    if (info == nullptr) return FALSE;
    if (!GetPrinterDriverW(printer, nullptr, 2, info, needed, &needed)) {
        GrPoolFree(pdev->pool, info);
        return FALSE;
    }
    DRIVER_INFO_2W driver;
    std::memcpy(&driver, info, sizeof driver);
    SIZE_T length = kGrMaxDriverPathChars + 1;
    if (driver.pDriverPath != nullptr) {
        // A string inside the answer must end inside it.
        const auto* start = reinterpret_cast<const BYTE*>(driver.pDriverPath);
        SIZE_T limit = kGrMaxDriverPathChars;
        if (start >= info && start < info + needed) {
            const SIZE_T room = static_cast<SIZE_T>(info + needed - start) / sizeof(WCHAR);
            if (room == 0) limit = 0;
            else if (room - 1 < limit) limit = room - 1;
        }
        length = BoundedLength(driver.pDriverPath, limit);
        if (length <= limit && driver.pDriverPath[length] == 0) {
            std::memcpy(buffer, driver.pDriverPath, length * sizeof(WCHAR));
            buffer[length] = 0;
        } else {
            length = kGrMaxDriverPathChars + 1;
        }
    }
    GrPoolFree(pdev->pool, info);
    if (length > kGrMaxDriverPathChars) {
        buffer[0] = 0;
        return FALSE;
    }
    SIZE_T cut = length;
    while (cut > 0 && buffer[cut - 1] != u'\\') --cut;
    if (cut == 0) {
        buffer[0] = 0;
        return FALSE;
    }
    const SIZE_T dirLength = cut - 1;
    buffer[dirLength] = 0;

    // 2. The directory goes on PATH; a PATH that cannot be changed does not fail the lookup.
    GrAddToPath(pdev, buffer);

    // 3. The output library's full path.
    if (withLibrary) {
        const WCHAR* name = pdev->outputLibraryName;
        if (name == nullptr) {
            buffer[0] = 0;
            return FALSE;
        }
        const SIZE_T nameLength = BoundedLength(name, kGrDriverDirChars);
        if (dirLength + 1 + nameLength + 1 > kGrDriverDirChars) {
            buffer[0] = 0;
            return FALSE;
        }
        buffer[dirLength] = u'\\';
        std::memcpy(buffer + dirLength + 1, name, nameLength * sizeof(WCHAR));
        buffer[dirLength + 1 + nameLength] = 0;
    }
    return TRUE;
}
