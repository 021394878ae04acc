// Device fonts: the driver offers the engine none (DEVINFO cFonts 0), so the font queries
// answer as a device without fonts of its own and the device-font table of a PrinterDevice
// stays empty.
#pragma once

#include <platform/winddi.h>
#include <platform/windows.h>

struct PrinterDevice;

// A device-font table: the count of fonts it describes. Nothing in this driver fills one;
// the release routine frees one handed to a PrinterDevice all the same.
struct GrDeviceFontTable {
    LONG count = 0;
};

// Frees the PrinterDevice's device-font table and clears the field and the font count;
// returns at once when there is no table.
void GrFreeDeviceFonts(PrinterDevice* pdev);

// The kerning-pair list of a device without fonts: one all-zero FD_KERNINGPAIR
// {WCHAR wcFirst, WCHAR wcSecond, FWORD fwdKern}, the terminator.
extern const WORD kGrEmptyKerningPairs[3];
