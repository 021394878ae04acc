// The item store: every setting whose descriptor carries a value name is kept either
// as a value of the printer's data (section 2, storage kind 1) or as a key of the
// per-printer settings INI (storage kind 2), in the section named after the printer.
// Loads and saves walk the ItemTable under the settings mutex and tell the feature
// modules what they do through events 4, 5, 18 and 23.
#pragma once

#include "qsvl/context.h"
#include "qsvl/session.h"
#include "store/remote_config.h"

// Events of the store and their records.
constexpr LONG kEventSaveItem = 4;    // StoItemEvent, before each item of a mode-2 save
constexpr LONG kEventLoadItem = 5;    // StoItemEvent, before each item of a mode-2 load
constexpr LONG kEventItemsLoaded = 18;  // StoWalkEvent, after a load
constexpr LONG kEventItemsSaved = 23;   // StoWalkEvent, after a save

struct StoItemEvent {
    LONG mode;
    ItemDescriptor* descriptor;
    LONG answer;  // 1 drops the item
};

struct StoWalkEvent {
    LONG section;
    LONG mode;
};

// Store modes and save flags.
constexpr LONG kStoreModeChapters = 2;          // chapter work items kept in the INI by field name
constexpr LONG kStoreModeRemote = 0x10;         // printer-data items read through the remote record
constexpr DWORD kSaveOptionItems = 0x1;         // savable bit fields (and custom media) only
constexpr DWORD kSaveCustomFunctions = 0x4;     // items 1461-1492 only
constexpr DWORD kSaveNoDefaultCompare = 0x80000000;
// What a save with kSaveOptionItems keeps: the savable bit fields, and the custom-media items
// while custom media is on.
BOOL StoIsSavableBitField(const ItemDescriptor* d);
BOOL StoIsSavableWorkId(const SettingsContext* ctx, const ItemDescriptor* d);

// Printer-data value types.
constexpr DWORD kRegBinary = 3;
constexpr DWORD kRegDword = 4;

// Loads at context creation: every section, the font lists and the kept query state.
BOOL StoRestoreDeviceQueryState(SettingsContext* ctx);
// which = -1: all sections and the font lists; 1: sections 3 and 1; 2: section 2 and
// the font lists; other values do nothing.
BOOL StoLoadPrinterDataSettings(HANDLE printer, LONG which, SettingsContext* ctx);
// A load never fails as a whole: a value that cannot be read leaves its item unchanged.
BOOL StoLoadItemsWorker(HANDLE printer, SettingsContext* ctx, LONG section, LONG mode, RemoteConfigState* remote);

// Saves of one section (flags: the store mode and the kSave bits) and of sections 3 and 1.
// A write that fails keeps that item's previous stored value (each value and each INI
// file is replaced whole, never half-written) and does not stop the walk: every other item
// is saved, event 23 is dispatched and a plain save of section 3 is followed by the
// chapter items, as after a full success. The answer is 0 when any write failed.
BOOL StoSaveItems(HANDLE printer, SettingsContext* ctx, LONG section, DWORD flags);
BOOL StoSaveAllItems(HANDLE printer, SettingsContext* ctx);
// One item: to printer data or to the INI by its section and storage kind; 0 when the
// write failed.
BOOL StoSaveItem(HANDLE printer, SettingsContext* ctx, ItemDescriptor* d, LPCWSTR iniPath);

// One printer-data item.
BOOL StoReadItemFromPrinterData(HANDLE printer, SettingsContext* ctx, ItemDescriptor* d, LONG mode,
                                RemoteConfigState* remote);
BOOL StoWriteItemToPrinterData(HANDLE printer, SettingsContext* ctx, ItemDescriptor* d);
// The width an item has in printer data (by kind; text and other items their size).
DWORD StoPrinterDataWidth(const ItemDescriptor* d);

// One INI item. With a section image the key is looked up there (resume: the offset to
// start from); with a section buffer of `bufferSize` bytes the key line is appended at
// *used; otherwise the profile functions are used.
BOOL StoReadItemFromIni(SettingsContext* ctx, ItemDescriptor* d, LPCWSTR iniPath, const char* sectionImage,
                        DWORD* resume);
// One item of a settings file the system wrote: as StoReadItemFromIni, except that a text
// key written empty reads as the empty text (only an absent key fails), so that an empty
// text comes back as it was saved.
BOOL StoReadItemFromSettingsFile(SettingsContext* ctx, ItemDescriptor* d, LPCWSTR iniPath, const char* sectionImage,
                                 DWORD* resume);
BOOL StoWriteItemToIni(HANDLE printer, SettingsContext* ctx, ItemDescriptor* d, LPCWSTR iniPath,
                       char* sectionBuffer = nullptr, DWORD* used = nullptr, DWORD bufferSize = 0);

// The packed lock values: a run of single-bit items stored as their one shared field.
BOOL StoLoadPackedLockValue(HANDLE printer, SettingsContext* ctx, ItemDescriptor* first, DWORD packedKind,
                            LPCWSTR valueName, WORD firstId, WORD lastId);
BOOL StoSavePackedLockValue(HANDLE printer, SettingsContext* ctx, ItemDescriptor* first, DWORD packedKind,
                            LPCWSTR valueName);

// A value of the server's copy of the printer, through the remote-configuration
// component; also written into this printer's own data.
BOOL StoReadRemotePrinterData(HANDLE printer, LPCWSTR valueName, DWORD* outType, BYTE* buffer, DWORD width,
                              DWORD* outSize, DWORD typeToWrite, RemoteConfigState* remote);

// Frees the font lists that the context's device mode holds and clears their references;
// always 1 (a context without a device mode holds none).
BOOL StoFreeFontBuffers(SettingsContext* ctx);
// The printer's stored device mode into the context's buffer, when it has this driver's sizes.
BOOL StoLoadPrinterDefaultDevmode(SettingsContext* ctx);

// Printer-data access for the lists and the query state.
BOOL StoGetPrinterData(HANDLE printer, BYTE* buffer, DWORD size, LPCWSTR valueName);
BOOL StoSetPrinterDataBinary(HANDLE printer, const BYTE* data, DWORD size, LPCWSTR valueName);
BOOL StoSetPrinterDataTyped(HANDLE printer, const BYTE* data, DWORD size, DWORD type, LPCWSTR valueName);
