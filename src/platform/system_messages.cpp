// FormatMessageW from the system: the texts of the error codes the stand-in reports. The
// texts are our own wording; each ends with the line break the system's texts end with.
#include <platform/windows.h>

#include <cstring>
#include <string_view>

namespace {

// One table row. The view points at a literal, so the text lives as long as the program and is
// never freed.
struct SystemText {
    DWORD code;
    std::u16string_view text;
};

// Searched from start to end by code, so the order of rows does not matter. A row needs a
// non-empty text, because FormatMessageW takes an empty one to mean that the code is unknown.
constexpr SystemText kTexts[] = {
    {ERROR_SUCCESS, u"The operation completed successfully.\r\n"},
    {ERROR_INVALID_FUNCTION, u"Incorrect function.\r\n"},
    {ERROR_FILE_NOT_FOUND, u"The system cannot find the file specified.\r\n"},
    {ERROR_PATH_NOT_FOUND, u"The system cannot find the path specified.\r\n"},
    {ERROR_ACCESS_DENIED, u"Access is denied.\r\n"},
    {ERROR_INVALID_HANDLE, u"The handle is invalid.\r\n"},
    {ERROR_NOT_ENOUGH_MEMORY, u"Not enough memory resources are available to process this command.\r\n"},
    {ERROR_INVALID_DATA, u"The data is invalid.\r\n"},
    {ERROR_OUTOFMEMORY, u"Not enough memory resources are available to complete this operation.\r\n"},
    {ERROR_GEN_FAILURE, u"A device attached to the system is not functioning.\r\n"},
    {ERROR_SHARING_VIOLATION, u"The process cannot access the file because it is being used by another process.\r\n"},
    {ERROR_NOT_SUPPORTED, u"The request is not supported.\r\n"},
    {ERROR_FILE_EXISTS, u"The file exists.\r\n"},
    {ERROR_INVALID_PARAMETER, u"The parameter is incorrect.\r\n"},
    {ERROR_DISK_FULL, u"There is not enough space on the disk.\r\n"},
    {ERROR_FILE_TOO_LARGE, u"The file size exceeds the limit allowed and cannot be saved.\r\n"},
    {ERROR_BADDB, u"The stored configuration data is damaged.\r\n"},
    {ERROR_CANTREAD, u"The system cannot read from the specified device.\r\n"},
    {ERROR_CANTWRITE, u"The system cannot write to the specified device.\r\n"},
    {ERROR_CALL_NOT_IMPLEMENTED, u"This function is not supported on this system.\r\n"},
    {ERROR_INSUFFICIENT_BUFFER, u"The data area passed to a system call is too small.\r\n"},
    {ERROR_INVALID_NAME, u"The filename, directory name, or volume label syntax is incorrect.\r\n"},
    {ERROR_MOD_NOT_FOUND, u"The specified module could not be found.\r\n"},
    {ERROR_PROC_NOT_FOUND, u"The specified procedure could not be found.\r\n"},
    {ERROR_ALREADY_EXISTS, u"Cannot create a file when that file already exists.\r\n"},
    {ERROR_MORE_DATA, u"More data is available.\r\n"},
    {ERROR_NO_MORE_ITEMS, u"No more data is available.\r\n"},
    {ERROR_UNKNOWN_PRINTER_DRIVER, u"The printer driver is unknown.\r\n"},
    {ERROR_INVALID_PRINTER_NAME, u"The printer name is invalid.\r\n"},
    {ERROR_INVALID_DATATYPE, u"The specified datatype is invalid.\r\n"},
};

}  // namespace

// Returns the number of characters without the terminator, or 0 with the last error set. For
// ERROR_ACCESS_DENIED the text has 19 characters including its line break, so a caller's own
// buffer needs an nSize of at least 20. Source, language and arguments have no influence on the
// text.
DWORD WINAPI FormatMessageW(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId, DWORD dwLanguageId, LPWSTR lpBuffer,
                            DWORD nSize, va_list* Arguments) {
    (void)lpSource;
    (void)dwLanguageId;
    (void)Arguments;
    // Only system texts are served: the system flag must be present, and a request that also names
    // a string or a module as source is refused rather than partly answered.
    if ((dwFlags & FORMAT_MESSAGE_FROM_SYSTEM) == 0 || (dwFlags & (FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_FROM_HMODULE)) != 0 ||
        lpBuffer == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string_view text;
    for (const SystemText& t : kTexts)
        if (t.code == dwMessageId) text = t.text;
    if (text.empty()) {
        // ERROR_MR_MID_NOT_FOUND: the system has no text for the number.
        SetLastError(317);
        return 0;
    }
    const DWORD chars = static_cast<DWORD>(text.size());
    WCHAR* out = lpBuffer;
    // With this flag lpBuffer is really the address of a pointer, which receives the new block;
    // the caller releases it with LocalFree.
    if (dwFlags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
        // Here nSize is a minimum and not a limit. For the 19-character text, 0 allocates 20
        // characters and 100 allocates 100.
        const DWORD want = chars + 1 > nSize ? chars + 1 : nSize;
        out = static_cast<WCHAR*>(LocalAlloc(LMEM_ZEROINIT, want * sizeof(WCHAR)));
        if (out == nullptr) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        *reinterpret_cast<WCHAR**>(lpBuffer) = out;
    } else if (nSize < chars + 1) {
        // A short buffer is refused before anything is copied, so the caller never gets a cut
        // text.
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(out, text.data(), chars * sizeof(WCHAR));
    // The view carries no terminator that the copy would include, so it is added here; the size
    // checks above left room for it.
    out[chars] = 0;
    return chars;
}
