// Typed access to every setting by ItemId through the context's ItemTable.
//
// Item values travel as pointer-size words: numbers as 32-bit values (signed kinds
// sign-extended into the 32 bits), texts and blocks as addresses into the buffer.
#pragma once

#include "qsvl/context.h"
#include "qsvl/settings.h"

#include "table_ids.h"
// The field name ("zdmPaperSize", ...) of an ItemId, or none.
LPCWSTR CfgGetItemFieldName(const SettingsContext* ctx, WORD id);

// Addresses of an item in the default copy and in the lock copy of the device mode.
BYTE* CfgGetDefaultItemAddress(const SettingsContext* ctx, const ItemDescriptor* d);
BYTE* CfgGetLockItemAddress(const SettingsContext* ctx, const ItemDescriptor* d);
// Address of an item inside any buffer of the device-mode buffer layout.
BYTE* CfgGetItemAddressIn(BYTE* buffer, const ItemDescriptor* d);

// Stored values (raw) and model values of the default and lock copies.
ULONG_PTR CfgReadDefaultItemRaw(const SettingsContext* ctx, const ItemDescriptor* d);
ULONG_PTR CfgReadLockItemRaw(const SettingsContext* ctx, const ItemDescriptor* d);
ULONG_PTR CfgGetDefaultItemValue(const SettingsContext* ctx, WORD id, ItemDescriptor** out = nullptr);
ULONG_PTR CfgGetLockItemValue(const SettingsContext* ctx, WORD id, ItemDescriptor** out = nullptr);

// Stored value to model value through the item's value map (as is without a map), whether
// a stored value is in the map, model value to stored value, and the decoded value of an id.
ULONG_PTR CfgDecodeItemValue(const SettingsContext* ctx, const ItemDescriptor* d, ULONG_PTR stored);
BOOL CfgIsMappedValue(const SettingsContext* ctx, const ItemDescriptor* d, ULONG_PTR stored);
ULONG_PTR CfgEncodeItemValue(const SettingsContext* ctx, const ItemDescriptor* d, ULONG_PTR model);
ULONG_PTR CfgGetItemDecoded(const SettingsContext* ctx, WORD id, ItemDescriptor** out = nullptr);

// Writes to the default copy (raw), through the value map (encoded), to the default copy by
// id, and a number or, for a text item, the resource text of that number.
void CfgWriteDefaultItemRaw(SettingsContext* ctx, const ItemDescriptor* d, ULONG_PTR value);
DWORD CfgSetItemEncoded(SettingsContext* ctx, WORD id, ULONG_PTR model);
void CfgSetDefaultItemValue(SettingsContext* ctx, WORD id, ULONG_PTR value);
DWORD CfgSetItemValueOrText(SettingsContext* ctx, WORD id, ULONG_PTR value);

// 1 when sizes are shown in 0.1 mm rather than 0.01 inch.
BOOL CfgIsMetricUnit(const SettingsContext* ctx);
// 1 for the two text items (524, 1112) whose empty text stands for "none chosen".
BOOL CfgIsSentinelTextItem(WORD id);

// 8-bit text of the ANSI code page into at most n - 1 characters and a terminator.
WCHAR* CfgAnsiToWide(WCHAR* buffer, const char* text, int n);
// Converts an 8-bit field of at most `bytes` bytes (terminated or not) into at most n - 1 characters.
WCHAR* CfgAnsiFieldToWide(WCHAR* buffer, const char* field, size_t bytes, int n);

// Builds the process-wide template ItemTable and the context copies.
ItemTable* CfgCopyItemTable();
void CfgFreeItemTable(ItemTable* table);
