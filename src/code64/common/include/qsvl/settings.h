// The settings of a context for the library's users: memory, item access by ItemId,
// field name or name key, the name tables, font lists, resource texts, the device-mode
// size and header check, one status byte, the standard-size fit and event dispatch.
#pragma once

#include <platform/wintypes.h>

#include "qsvl/context.h"
#include "table_ids.h"

// Zero-filled block of n bytes from the process heap, or none.
void* CfgAlloc(SIZE_T n);
// Frees a block of CfgAlloc (or of a call documented to return one); none is ignored.
void CfgFreeBuffer(void* block);

// Bytes of the device-mode buffer of this driver (public, private and both sections).
DWORD CfgGetDevmodeSize();
// 1 when a device mode carries this driver's private header of the current version and size.
BOOL CfgCheckDevmodeHeader(const BYTE* devmode);

// The context's descriptor of an ItemId, or none.
ItemDescriptor* CfgFindItem(const SettingsContext* ctx, WORD id);
// The descriptor whose field name ("zdmPaperSize", ...) matches, or none.
ItemDescriptor* CfgFindItemByFieldName(const SettingsContext* ctx, const char16_t* fieldName);
// The descriptor of a name key, or none.
ItemDescriptor* CfgFindItemByKey(const SettingsContext* ctx, WORD key);
// Address of the setting's bytes in the context's current device mode, or none.
BYTE* CfgGetItemAddress(const SettingsContext* ctx, const ItemDescriptor* d);
// Copies a text item into a wide buffer of at least (field size + 1) characters.
BYTE* CfgGetItemString(const SettingsContext* ctx, const ItemDescriptor* d, WCHAR* buffer);
// The model value of an ItemId (decoded from its stored form); its descriptor into *out.
ULONG_PTR CfgGetItemValue(const SettingsContext* ctx, WORD id, ItemDescriptor** out = nullptr);
// The compiled-in item table that every context copies.
ItemTable* CfgGetTemplateItemTable();
// The model value of a descriptor's setting (decoded from its stored form).
ULONG_PTR CfgReadItemDecoded(const SettingsContext* ctx, const ItemDescriptor* d);
// The stored value of a descriptor's setting, as the device mode holds it.
ULONG_PTR CfgReadItemRaw(const SettingsContext* ctx, const ItemDescriptor* d);
// Writes a wide text into a text item (cut to the field size).
BYTE* CfgSetItemString(SettingsContext* ctx, ItemDescriptor* d, LPCWSTR text);
// Writes the model value of an ItemId (encoded into its stored form).
DWORD CfgSetItemValue(SettingsContext* ctx, WORD id, ULONG_PTR value);
// Wide text into at most n 8-bit bytes of the ANSI code page; returns the buffer.
char* CfgWideToAnsi(char* buffer, LPCWSTR text, int n);
// Writes a model value through a descriptor (encoded into its stored form).
DWORD CfgWriteItemEncoded(SettingsContext* ctx, ItemDescriptor* d, ULONG_PTR model);
// Writes a stored value through a descriptor, as is.
DWORD CfgWriteItemRaw(SettingsContext* ctx, ItemDescriptor* d, ULONG_PTR value);

// Whether a number can be stored in a number item of this type word without wrapping:
// kinds 1 and 2 signed 8 and 16 bits, 4 and 5 unsigned 8 and 16 bits, 3 and 6 32 bits
// (signed or unsigned), bit fields (16-47) 0 or 1. The range into *low and *high (for a
// message). False for kinds that hold no number.
bool CfgItemValueFits(DWORD typeWord, long long value, long long* low = nullptr, long long* high = nullptr);
// Whether a text fits a text item of this type word with its terminator: 8-bit fields
// (kinds 7, 10) measured in bytes of the ANSI code page, wide fields (8, 11) in UTF-16
// units. The text's length and the most the field holds into *length and *most. False
// for kinds that hold no text.
bool CfgItemTextFits(DWORD typeWord, LPCWSTR text, size_t* length = nullptr, size_t* most = nullptr);

// First row of the SymbolTable, then of the resource-name table, whose name equals the
// 8-bit name byte for byte; null for a null or empty name or an unknown name.
const SymbolRow* CfgFindSymbolByName(const char* name);
// First ValueNameTable row whose key equals the key (compared as 16-bit values), or null.
const ValueNameRow* CfgFindValueNameByKey(WORD key);
// First ValueNameTable row whose name equals the 8-bit name byte for byte; null for a
// null or empty name or a name that no row carries.
const ValueNameRow* CfgFindValueNameByName(const char* name);

// The font-list settings (a reference to a process-wide list each) and their entry sizes.
constexpr SIZE_T kDeviceFontEntrySize = 68;
constexpr SIZE_T kFontTableEntrySize = 128;
// The font list a reference names, or none; its byte size into *size.
void* CfgResolveFontList(DWORD ref, SIZE_T* size = nullptr);

// Resource text id of the context's string module into the buffer, decorated when asked
// (store/resource_text.h); the number of characters, 0 without one.
int CfgLoadResourceText(SettingsContext* ctx, UINT id, WCHAR* buffer, int capacity, BOOL decorate);

// Writes the low byte of value as the bidirectional status byte.
void CfgWriteBiDirect(SettingsContext* ctx, ULONG_PTR value);

// Output paper codes: same as the source, and the last of the standard-size fits.
constexpr DWORD kOutPaperSameAsSource = 1024;
constexpr DWORD kOutPaperFitLast = 1028;
// The standard paper the output is fitted to (Letter or Tabloid, A4 or A3).
DWORD CfgGetStandardFitPaper(SettingsContext* ctx);
// 1 when paperCode is listed for fitting to the current standard fit paper.
BOOL CfgIsStandardFitSource(SettingsContext* ctx, DWORD paperCode);
// 1 when the current settings ask for the source to be fitted to the standard paper.
BOOL CfgNeedsStandardSizeFit(SettingsContext* ctx);

// Hands an event to the context's feature modules (in table order, until one answers).
void CfgDispatchEvent(SettingsContext* ctx, LONG event, void* param);
