// Process creation of the platform stand-in: CreateProcessW runs a program file of the
// machine root (its Windows path mapped as the file functions map it) as a host process.
// A native executable or a script with its execute bit starts; any other file fails with
// ERROR_BAD_EXE_FORMAT, a missing one with ERROR_FILE_NOT_FOUND. The process handle (and
// the thread handle, which stands for the process's one thread) is waitable with
// WaitForSingleObject and closed with CloseHandle. The window flags of the start-up record
// have no window to act on; they are kept in the record of started processes
// (<platform/process_control.h>).
#pragma once

#include <platform/wintypes.h>

#define STARTF_USESHOWWINDOW 0x00000001UL
#define STARTF_USESIZE 0x00000002UL
#define STARTF_USEPOSITION 0x00000004UL
#define STARTF_USESTDHANDLES 0x00000100UL

#define CREATE_NO_WINDOW 0x08000000UL
#define CREATE_UNICODE_ENVIRONMENT 0x00000400UL
#define CREATE_NEW_CONSOLE 0x00000010UL
#define DETACHED_PROCESS 0x00000008UL

#define STILL_ACTIVE 259UL

typedef struct _STARTUPINFOW {
    DWORD cb;
    LPWSTR lpReserved;
    LPWSTR lpDesktop;
    LPWSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
} STARTUPINFOW, *LPSTARTUPINFOW;
static_assert(sizeof(STARTUPINFOW) == 104);

typedef struct _PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
} PROCESS_INFORMATION, *PPROCESS_INFORMATION, *LPPROCESS_INFORMATION;
static_assert(sizeof(PROCESS_INFORMATION) == 24);

extern "C" {

// lpApplicationName names the program; without it the first word of lpCommandLine does.
// The command line's words (quotes group words) follow the program as its arguments; the
// environment is the caller's, or the block given (8-bit, or UTF-16 with
// CREATE_UNICODE_ENVIRONMENT); the current folder must exist (ERROR_DIRECTORY otherwise).
BOOL WINAPI CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine,
                           LPSECURITY_ATTRIBUTES lpProcessAttributes, LPSECURITY_ATTRIBUTES lpThreadAttributes,
                           BOOL bInheritHandles, DWORD dwCreationFlags, LPVOID lpEnvironment,
                           LPCWSTR lpCurrentDirectory, LPSTARTUPINFOW lpStartupInfo,
                           LPPROCESS_INFORMATION lpProcessInformation);
// STILL_ACTIVE while the process runs; then its exit status (128 + the signal number for a
// process a signal ended).
BOOL WINAPI GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode);

}  // extern "C"
