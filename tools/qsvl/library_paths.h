// The driver's libraries that `qsvl printer add` installs into a printer's driver folder: the
// files this build made, named in one generated source file (library_paths.cpp in the build
// folder) so that no other compile line carries an absolute path.
#pragma once

// The graphics driver library (qsvlgr.dll) and the output library stand-in (QXSPOOL.DLL).
const char* GraphicsDriverLibrary();
const char* OutputLibrary();
// The bidirectional-component stand-in (qxbidi64.dll) that `qsvl bidi --query` installs.
const char* BidiComponentLibrary();
// The settings services library (qsvlexc.dll) that `qsvl api` loads.
const char* SettingsServicesLibrary();
// The user-interface driver library (qsvlui.dll) that `qsvl printer add` installs.
const char* UserInterfaceLibrary();
// The job-control component stand-in (QXJC64.DLL) that `qsvl printer add` installs beside the
// driver: the job's PIN and passwords travel from the sheets to the job through it.
const char* JobControlLibrary();

// The resource modules (strings of each display language, bitmaps): DLL name and library
// file, ended by a row of nulls.
struct ResourceModule {
    const char16_t* dllName;
    const char* library;
};
const ResourceModule* ResourceModules();
