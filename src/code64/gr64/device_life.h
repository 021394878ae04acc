// The life of a PrinterDevice: the settings snapshot taken when it is created, and its
// creation, reset and destruction.
#pragma once

#include <platform/winddi.h>
#include <platform/windows.h>

struct PrinterDevice;

// Reads the settings the drawing needs into the record and binds its stream.
void GrSnapshotSettings(PrinterDevice* pdev);
// The paper and printable extents and offsets, the end of the snapshot.
void GrReadPaperGeometry(PrinterDevice* pdev);

// Creation and destruction of a record (the work of DrvEnablePDEV and DrvDisablePDEV). module
// is the driver's own module handle; without one no record is made.
PrinterDevice* GrCreatePrinterDevice(const DEVMODEW* devmode, ULONG patternCount, HSURF* patterns, ULONG gdiInfoSize,
                                     GDIINFO* gdiInfo, ULONG devInfoSize, DEVINFO* devInfo, HANDLE printer,
                                     HMODULE module);
// Closes what the record still holds (output, colour transform, lists) and frees it.
void GrDestroyPrinterDevice(PrinterDevice* pdev);
// DrvResetPDEV's carry-over of an open document from the old record to the new one.
BOOL GrResetPrinterDevice(PrinterDevice* oldPdev, PrinterDevice* newPdev);
