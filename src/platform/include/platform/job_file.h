// Stand-in service of the platform for the output components (a header of its own, outside
// windows.h): the file a component writes a spooler job to is recorded on the job, so that the
// program that printed the job finds that file by the job's id, whatever other processes
// print meanwhile; so is the system's error that kept the file from being written, which the
// driver's calls do not pass on.
#pragma once

#include <platform/wintypes.h>

extern "C" {

// Records lpFileName (a Windows path) as the file that job JobId of this process's spooler is
// written to; a later call replaces it. FALSE with ERROR_INVALID_PARAMETER for a null path or
// a job this process's spooler does not hold.
BOOL WINAPI QsvlSetJobFileW(DWORD JobId, LPCWSTR lpFileName);

// Records dwError as the reason the file of job JobId was not written (the first error
// recorded stays). FALSE with ERROR_INVALID_PARAMETER for ERROR_SUCCESS or a job this
// process's spooler does not hold.
BOOL WINAPI QsvlSetJobError(DWORD JobId, DWORD dwError);

}  // extern "C"
