// Process attach and detach of a driver library built over the settings library. Each
// driver library holds its own copy of the settings library, so each keeps its own
// module handle, locks and caches; its DllMain calls these two and adds only what is
// its own.
#pragma once

#include <platform/windows.h>

// Keeps the module handle and creates the settings library's locks: the two critical
// sections (spin count 4000) that guard the context caches, with the caches emptied.
void CfgProcessAttach(HINSTANCE module);

// Frees the per-process image cache, destroys every parked context, and only then
// deletes the critical sections that guarded them and closes the settings mutex.
void CfgProcessDetach();

// Creates the locks when no process attach came since the last detach (a library loaded
// without its DllMain being called); does nothing after an attach, so contexts parked by
// other threads stay where they are.
void CfgEnsureProcessAttached();

// The module handle given at process attach, or none.
HINSTANCE CfgGetModuleHandle();
