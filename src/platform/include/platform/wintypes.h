// Basic Windows types, constants and calling conventions of the platform stand-in.
// Driver code sees the same names and widths it would see on 64-bit Windows.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using INT = std::int32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using CHAR = char;
using PCHAR = char*;
using UCHAR = std::uint8_t;
using BOOL = std::int32_t;
using BOOLEAN = std::uint8_t;
using WCHAR = char16_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using DWORDLONG = std::uint64_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;
using SIZE_T = std::size_t;
using LPARAM = LONG_PTR;
using WPARAM = UINT_PTR;
using LRESULT = LONG_PTR;
using HRESULT = LONG;
using LCID = DWORD;
using LANGID = WORD;
using ATOM = WORD;

using PVOID = void*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPBYTE = BYTE*;
using PBYTE = BYTE*;
using LPDWORD = DWORD*;
using PDWORD = DWORD*;
using LPWORD = WORD*;
using LPLONG = LONG*;
using PLONG = LONG*;
using PULONG = ULONG*;
using PUINT = UINT*;
using LPINT = INT*;
using PWORD = WORD*;
using PBOOL = BOOL*;
using PUCHAR = UCHAR*;
using PSIZE_T = SIZE_T*;
using PULONG_PTR = ULONG_PTR*;
using PLONGLONG = LONGLONG*;
using PULONGLONG = ULONGLONG*;
using LPBOOL = BOOL*;
using LPSTR = char*;
using LPCSTR = const char*;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using PWSTR = WCHAR*;
using PCWSTR = const WCHAR*;

using HANDLE = void*;
using PHANDLE = HANDLE*;
using LPHANDLE = HANDLE*;
// Declared but never defined here: the tag only makes HINSTANCE a pointer type of its own, so
// passing an HKEY for it fails to compile. HANDLE is void*, so either converts to HANDLE silently,
// but going back takes a cast.
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using HGLOBAL = HANDLE;
using FARPROC = LONG_PTR (*)();

#ifndef TRUE
// BOOL is a 32-bit integer and a function may return any nonzero value for success, so test
// against FALSE or zero rather than for equality with TRUE.
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define WINAPI
#define APIENTRY
#define CALLBACK

// Counts the terminating null, which leaves 259 characters for the path itself.
#define MAX_PATH 260
// All bits set, not null, so a null check does not catch it.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)))

// Error codes (GetLastError and registry results).
#define ERROR_SUCCESS 0L
#define NO_ERROR 0L
#define ERROR_INVALID_FUNCTION 1L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_INVALID_DATA 13L
#define ERROR_OUTOFMEMORY 14L
#define ERROR_NO_MORE_FILES 18L
#define ERROR_HANDLE_EOF 38L
#define ERROR_FILE_EXISTS 80L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_DISK_FULL 112L
// Distinct from ERROR_MORE_DATA (234), which also reports a buffer that is too small; registry
// queries, for one, answer with 234, so callers must check for the code their function uses.
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_PROC_NOT_FOUND 127L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_BAD_FILE_TYPE 222L      // not a file this call reads (a FIFO, device or socket)
#define ERROR_FILE_TOO_LARGE 223L
#define ERROR_MORE_DATA 234L
// A result of the wait functions, not a GetLastError code, though it shares the number space of
// this list.
#define WAIT_TIMEOUT 258L
#define ERROR_NO_MORE_ITEMS 259L
#define ERROR_NOT_OWNER 288L
#define ERROR_NO_TOKEN 1008L
#define ERROR_BADDB 1009L
#define ERROR_BADKEY 1010L
#define ERROR_INVALID_PRINTER_NAME 1801L
#define ERROR_UNKNOWN_PRINTER_DRIVER 1797L
#define ERROR_INVALID_DATATYPE 1804L
// The same number as ERROR_UNKNOWN_PRINTER_DRIVER, so both cannot be cases of one switch.
#define ERROR_UNKNOWN_PRINTER_DRIVER_ALT 1797L
#define ERROR_WRITE_FAULT 29L
#define ERROR_READ_FAULT 30L
#define ERROR_GEN_FAILURE 31L
#define ERROR_SEM_IS_SET 102L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_NOT_SUPPORTED 50L
#define ERROR_BAD_NETPATH 53L
#define ERROR_BUFFER_OVERFLOW 111L
#define ERROR_CALL_NOT_IMPLEMENTED 120L
#define ERROR_INVALID_NAME 123L
#define ERROR_INVALID_LEVEL 124L
#define ERROR_NEGATIVE_SEEK 131L
#define ERROR_DIR_NOT_EMPTY 145L
#define ERROR_BAD_PATHNAME 161L
#define ERROR_BAD_EXE_FORMAT 193L
#define ERROR_ENVVAR_NOT_FOUND 203L
#define ERROR_FILENAME_EXCED_RANGE 206L
#define ERROR_DIRECTORY 267L
#define ERROR_INVALID_ADDRESS 487L
#define ERROR_ABANDONED_WAIT_0 735L
#define ERROR_NOACCESS 998L
#define ERROR_INVALID_FLAGS 1004L
#define ERROR_FILE_INVALID 1006L
#define ERROR_CANTOPEN 1011L
#define ERROR_CANTREAD 1012L
#define ERROR_CANTWRITE 1013L
#define ERROR_KEY_DELETED 1018L
#define ERROR_NO_UNICODE_TRANSLATION 1113L
#define ERROR_DLL_INIT_FAILED 1114L
#define ERROR_MAPPED_ALIGNMENT 1132L
#define ERROR_OLD_WIN_VERSION 1150L
#define ERROR_UNKNOWN_REVISION 1305L
#define ERROR_NO_IMPERSONATION_TOKEN 1309L
#define ERROR_INVALID_ACL 1336L
#define ERROR_INVALID_SID 1337L
#define ERROR_INVALID_SECURITY_DESCR 1338L
#define ERROR_ALLOTTED_SPACE_EXCEEDED 1344L
#define ERROR_GENERIC_NOT_MAPPED 1360L
#define ERROR_INVALID_PRINTER_COMMAND 1803L
#define ERROR_PRINTER_ALREADY_EXISTS 1802L
#define ERROR_INVALID_ENVIRONMENT 1805L
#define ERROR_PRINTER_DELETED 1905L

#define S_OK 0L
// Not negative, so SUCCEEDED accepts it; code that must tell it from S_OK has to compare the
// value.
#define S_FALSE 1L
// The cast to the 32-bit HRESULT makes the value negative. Where long has 64 bits the bare literal
// is the positive 2147500037, and it would never equal a returned HRESULT of -2147467259.
#define E_FAIL (static_cast<HRESULT>(0x80004005L))
// The low 16 bits hold the Win32 error: 0x57 is 87, ERROR_INVALID_PARAMETER. E_OUTOFMEMORY
// likewise holds 0x0E, which is 14, ERROR_OUTOFMEMORY.
#define E_INVALIDARG (static_cast<HRESULT>(0x80070057L))
#define E_OUTOFMEMORY (static_cast<HRESULT>(0x8007000EL))
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)

// 64-bit values split into halves, as the file and time functions pass them.
typedef union _LARGE_INTEGER {
    // The same storage as u and QuadPart. LowPart comes first because x64 is little-endian: a
    // QuadPart of 0x100000002 reads as LowPart 2 and HighPart 1.
    struct {
        DWORD LowPart;
        // Signed, since it carries the sign of QuadPart: -1 splits into LowPart 0xFFFFFFFF and
        // HighPart -1.
        LONG HighPart;
    };
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
} LARGE_INTEGER, *PLARGE_INTEGER;

typedef union _ULARGE_INTEGER {
    struct {
        DWORD LowPart;
        // Unsigned here, unlike in LARGE_INTEGER, so values with the top bit set stay positive.
        DWORD HighPart;
    };
    struct {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    ULONGLONG QuadPart;
} ULARGE_INTEGER, *PULARGE_INTEGER;

// Security attributes handed to the creating functions (24 bytes on x64).
typedef struct _SECURITY_ATTRIBUTES {
    // The structure's own size in bytes, set by the caller. Padding after it and after
    // bInheritHandle brings the total from 16 to 24.
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *PSECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

static_assert(sizeof(LARGE_INTEGER) == 8);
static_assert(sizeof(SECURITY_ATTRIBUTES) == 24);
static_assert(offsetof(SECURITY_ATTRIBUTES, lpSecurityDescriptor) == 8);
static_assert(offsetof(SECURITY_ATTRIBUTES, bInheritHandle) == 16);

// Window and drawing handles shared by the window system and GDI; opaque to their users.
struct HWND__;
using HWND = HWND__*;
struct HDC__;
using HDC = HDC__*;
using COLORREF = DWORD;
using LPCOLORREF = DWORD*;

// Points, sizes and rectangles in logical units.
typedef struct tagPOINT {
    LONG x;
    LONG y;
} POINT, *PPOINT, *LPPOINT;

typedef struct tagSIZE {
    LONG cx;
    LONG cy;
} SIZE, *PSIZE, *LPSIZE;

typedef struct tagRECT {
    // By GDI convention right and bottom lie just outside the rectangle, so the width is right -
    // left: 10 to 30 is 20 wide.
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT, *PRECT, *LPRECT;
using LPCRECT = const RECT*;

// Holds because LONG is std::int32_t; a plain long has 64 bits on many non-Windows hosts and would
// double these records.
static_assert(sizeof(POINT) == 8 && sizeof(SIZE) == 8 && sizeof(RECT) == 16);

// The result is unsigned, so a negative coordinate needs a cast to SHORT: 0xFFFF reads as 65535
// until then. A pointer argument does not compile, since static_cast cannot turn it into an
// integer.
#define LOWORD(l) (static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xFFFF))
// Takes bits 16 to 31; the upper half of a 64-bit argument is dropped.
#define HIWORD(l) (static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xFFFF))
#define LOBYTE(w) (static_cast<BYTE>(static_cast<DWORD_PTR>(w) & 0xFF))
#define HIBYTE(w) (static_cast<BYTE>((static_cast<DWORD_PTR>(w) >> 8) & 0xFF))
// The low part comes first: MAKEWORD(0x34, 0x12) is 0x1234. Each argument is cut to eight bits, so
// excess bits cannot spill into the other half.
#define MAKEWORD(a, b) (static_cast<WORD>((static_cast<BYTE>(a)) | (static_cast<WORD>(static_cast<BYTE>(b)) << 8)))
// The high half is widened to DWORD before the shift, because a WORD promotes to int and shifting
// 0x8000 there would reach the sign bit. The result is signed: MAKELONG(0, 0x8000) is negative and
// would sign-extend in 64 bits, hence the DWORD cast in MAKELPARAM and its siblings.
#define MAKELONG(a, b) (static_cast<LONG>((static_cast<WORD>(a)) | (static_cast<DWORD>(static_cast<WORD>(b)) << 16)))
