// The job-control component (QXJC64.DLL in the driver directory) as the graphics driver uses
// it: the two interface tables its JCGetInterface hands out, the items the driver reads at
// the start of a document and the settings they land in, and the routines of that exchange.
// Everything the component answers is outside input: sizes are checked against the buffers
// before a copy, texts must end within what the component wrote, and buffers that held a
// credential are wiped before they are freed or left.
#pragma once

#include <platform/windows.h>

#include <array>
#include <cstddef>

#include "qsvl/context.h"

// ---- The component's entries -----------------------------------------------------------

constexpr DWORD kJcInterfaceVersion = 517;           // JobControlInterface
constexpr DWORD kJcTransformInterfaceVersion = 642;  // JobControlTransformInterface
constexpr DWORD kJcStatusOk = 0;
constexpr DWORD kJcStatusItemMissing = 13;        // get item: the item has no value
constexpr DWORD kJcStatusMoreData = 0x20000001;   // a size query: the size is in needed
constexpr DWORD kJcCapsReadable = 0x1;            // item capabilities: the item can be read
constexpr DWORD kJcParamCredentials = 256;        // set parameter: {user name, network key}
constexpr DWORD kJcModeUnprotect = 1;             // transform modes
constexpr DWORD kJcModeSecure = 2;
constexpr DWORD kJcModePlain = 4;

using JcGetInterfaceFn = DWORD (*)(DWORD version, void** table);
using JcDisposeInterfaceFn = DWORD (*)(void* table);

// JobControlInterface: entries by position.
constexpr std::size_t kJcEntryOpen = 0;      // (printer name, &connection) -> status
constexpr std::size_t kJcEntryClose = 1;     // (connection) -> status
constexpr std::size_t kJcEntryGetItem = 2;   // (connection, code, selector, buffer, size, &needed)
constexpr std::size_t kJcEntryItemCaps = 8;  // (connection, code, &flags) -> status
using JcOpenFn = DWORD (*)(LPCWSTR printerName, HANDLE* connection);
using JcCloseFn = DWORD (*)(HANDLE connection);
using JcGetItemFn = DWORD (*)(HANDLE connection, DWORD code, DWORD selector, void* buffer, DWORD size,
                              DWORD* needed);
using JcItemCapsFn = DWORD (*)(HANDLE connection, DWORD code, DWORD* flags);

// JobControlTransformInterface: entries by position.
constexpr std::size_t kJcEntryTransformOpen = 0;   // (mode, &context) -> status
constexpr std::size_t kJcEntryTransformClose = 1;  // (context) -> status
constexpr std::size_t kJcEntrySetParameter = 2;    // (context, code, data, size) -> status
constexpr std::size_t kJcEntryTransform = 3;       // (context, input, length, output, capacity, &length)
using JcTransformOpenFn = DWORD (*)(DWORD mode, HANDLE* context);
using JcTransformCloseFn = DWORD (*)(HANDLE context);
using JcSetParameterFn = DWORD (*)(HANDLE context, DWORD code, const void* data, DWORD size);
using JcTransformFn = DWORD (*)(HANDLE context, const BYTE* input, DWORD inputLength, BYTE* output,
                                DWORD capacity, DWORD* outputLength);

// The data of set parameter kJcParamCredentials: two UTF-16 texts.
struct JcCredentialParameter {
    const WCHAR* userName;
    const WCHAR* networkKey;
};
static_assert(sizeof(JcCredentialParameter) == 16);

// ---- Items ----------------------------------------------------------------------------

// JcItemMap: the component's item codes and the bits that select them in an item mask,
// in the order they are read.
struct JcItemBit {
    DWORD code;
    DWORD bit;
};
constexpr std::array<JcItemBit, 14> kJcItemMap = {{
    {1, 0x1}, {2, 0x2}, {3, 0x4}, {4, 0x8}, {5, 0x10}, {6, 0x20}, {7, 0x40}, {8, 0x80},
    {256, 0x100}, {257, 0x200}, {258, 0x400},
    {9, 0x800}, {10, 0x1000}, {11, 0x2000},
}};

constexpr DWORD kJcDocumentItemMask = 0x389F;  // what a document start reads
constexpr DWORD kJcItemPassword = 10;          // goes through the transform interface
constexpr DWORD kJcItemAuthUserName = 9;
constexpr DWORD kJcItemNetworkKey = 11;

// The items the graphics driver reads: the selector it asks with, the UTF-16 buffer the
// text must fit (in bytes, terminator included) and the setting the 8-bit text is written to.
struct JcReadItem {
    DWORD code;
    DWORD selector;
    DWORD bufferBytes;
    WORD settingId;
};
constexpr std::array<JcReadItem, 9> kJcReadItems = {{
    {1, 111, 18, 203},     // zdmUserCode
    {2, 112, 34, 204},     // zdmOwnerName
    {3, 113, 18, 207},     // zdmJOBPassword
    {4, 114, 18, 202},     // zdmUserID
    {5, 115, 34, 206},     // zdmDocumentName
    {8, 118, 18, 208},     // zdmStoredPassword
    {9, 123, 258, 1112},   // wdmAuthenticationUserName
    {10, 125, 386, 1113},  // wdmAuthenticationPassword (the protected text)
    {11, 124, 66, 1114},   // wdmAuthenticationNetworkKey
}};

constexpr DWORD kJcPasswordOutputBytes = 257;  // the protected password's 8-bit buffer
constexpr DWORD kJcWorkBlockBytes = 512;       // the password exchange's work blocks
constexpr DWORD kJcCredentialBlockBytes = 258; // user name and network key for the set-up
// A size the component reports above this is refused outright.
constexpr DWORD kJcLargestAnswer = 0x10000;

// ---- The exchange ----------------------------------------------------------------------

// The two tables of the loaded component; either may be null.
struct JcInterfaces {
    const void* control = nullptr;    // JobControlInterface
    const void* transform = nullptr;  // JobControlTransformInterface
};

// Always TRUE: reads the items of kJcDocumentItemMask into the settings.
BOOL GrRefreshJobCredentials(SettingsContext* settings, HANDLE printer, DWORD jobId);
// 1 when the component was opened and the items of the mask were read, else 0. Settings
// whose item gives no text keep their values.
int GrReadJobCredentials(SettingsContext* settings, HANDLE printer, DWORD jobId, DWORD itemMask);
// Reads one item into an 8-bit output of bufferBytes / 2 bytes; 1 when a text was read.
// *needed receives the size the component last reported.
int GrReadJcItem(const JcInterfaces& jc, HANDLE connection, DWORD code, DWORD selector, DWORD bufferBytes,
                 char* output, DWORD* needed);
// Fills output (at least kJcPasswordOutputBytes) with the protected password; 0, or a status
// or -1 when the exchange failed (output then empty).
LONG GrProtectJcPassword(HANDLE printer, char* output, const JcInterfaces& jc, HANDLE connection);
// Hands the credentials to the transform context in the secure mode; 0 or a status.
LONG GrSetupJcTransform(DWORD mode, const JcInterfaces& jc, HANDLE context, HANDLE connection);
// The transform of the bytes into output (capacity bytes with terminator); its length or -1.
LONG GrJcTransform(const BYTE* input, DWORD length, BYTE* output, DWORD capacity, const JcInterfaces& jc,
                   HANDLE context);
// The UTF-16 text of an item into output (capacity bytes); 0, a status, or -1.
LONG GrReadJcItemWide(const JcInterfaces& jc, DWORD code, DWORD capacity, WCHAR* output, HANDLE connection);
// 1 when the printer's "AuthenticationSecureMode" can be read and has bit 0 set.
int GrIsSecureJcMode(HANDLE printer);

// Clears memory that held a credential in a way the compiler keeps.
inline void GrWipe(void* p, std::size_t n) {
    volatile BYTE* b = static_cast<volatile BYTE*>(p);
    for (std::size_t i = 0; i < n; ++i) b[i] = 0;
}
