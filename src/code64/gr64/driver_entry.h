// The graphics driver's entry: the table of thirty hooks it hands to the engine and the module
// handle kept at process attach.
#pragma once

#include <platform/winddi.h>
#include <platform/windows.h>

#include <span>


constexpr ULONG kGrDriverVersion = DDI_DRIVER_VERSION_NT5_01_SP1;
constexpr ULONG kGrLowestEngineVersion = 0x30000;  // engine versions at or below 0x2FFFF are refused
constexpr ULONG kGrHookCount = 30;

// The hook table in the order it is handed to the engine.
std::span<const DRVFN> GrGetHookTable();

// The module handle kept at process attach (null before).
HMODULE GrGetModuleHandle();
