// Typed access to every setting by ItemId through the context's ItemTable.
//
// Item values travel as pointer-size words: numbers as 32-bit values (signed kinds
// sign-extended into the 32 bits), texts and blocks as addresses into the buffer.
#pragma once

#include "cfg_context.h"
#include "table_ids.h"

ItemDescriptor* CfgFindItem(const SettingsContext* ctx, WORD id);
ItemDescriptor* CfgFindItemByKey(const SettingsContext* ctx, WORD key);
ItemDescriptor* CfgFindItemByFieldName(const SettingsContext* ctx, const char16_t* fieldName);
LPCWSTR CfgGetItemFieldName(const SettingsContext* ctx, WORD id);

BYTE* CfgGetItemAddress(const SettingsContext* ctx, const ItemDescriptor* d);
BYTE* CfgGetDefaultItemAddress(const SettingsContext* ctx, const ItemDescriptor* d);
BYTE* CfgGetLockItemAddress(const SettingsContext* ctx, const ItemDescriptor* d);
// Address of an item inside any buffer of the device-mode buffer layout.
BYTE* CfgGetItemAddressIn(BYTE* buffer, const ItemDescriptor* d);

ULONG_PTR CfgReadItemRaw(const SettingsContext* ctx, const ItemDescriptor* d);
ULONG_PTR CfgReadDefaultItemRaw(const SettingsContext* ctx, const ItemDescriptor* d);
ULONG_PTR CfgReadLockItemRaw(const SettingsContext* ctx, const ItemDescriptor* d);
ULONG_PTR CfgGetItemValue(const SettingsContext* ctx, WORD id, ItemDescriptor** out = nullptr);
ULONG_PTR CfgGetDefaultItemValue(const SettingsContext* ctx, WORD id, ItemDescriptor** out = nullptr);
ULONG_PTR CfgGetLockItemValue(const SettingsContext* ctx, WORD id, ItemDescriptor** out = nullptr);

ULONG_PTR CfgDecodeItemValue(const SettingsContext* ctx, const ItemDescriptor* d, ULONG_PTR stored);
BOOL CfgIsMappedValue(const SettingsContext* ctx, const ItemDescriptor* d, ULONG_PTR stored);
ULONG_PTR CfgEncodeItemValue(const SettingsContext* ctx, const ItemDescriptor* d, ULONG_PTR model);
ULONG_PTR CfgReadItemDecoded(const SettingsContext* ctx, const ItemDescriptor* d);
ULONG_PTR CfgGetItemDecoded(const SettingsContext* ctx, WORD id, ItemDescriptor** out = nullptr);

DWORD CfgWriteItemRaw(SettingsContext* ctx, ItemDescriptor* d, ULONG_PTR value);
void CfgWriteDefaultItemRaw(SettingsContext* ctx, const ItemDescriptor* d, ULONG_PTR value);
DWORD CfgWriteItemEncoded(SettingsContext* ctx, ItemDescriptor* d, ULONG_PTR model);
DWORD CfgSetItemEncoded(SettingsContext* ctx, WORD id, ULONG_PTR model);
DWORD CfgSetItemValue(SettingsContext* ctx, WORD id, ULONG_PTR value);
void CfgSetDefaultItemValue(SettingsContext* ctx, WORD id, ULONG_PTR value);
DWORD CfgSetItemValueOrText(SettingsContext* ctx, WORD id, ULONG_PTR value);

// Copies a text item into a wide buffer of at least (field size + 1) characters.
BYTE* CfgGetItemString(const SettingsContext* ctx, const ItemDescriptor* d, WCHAR* buffer);
BYTE* CfgSetItemString(SettingsContext* ctx, ItemDescriptor* d, LPCWSTR text);

BOOL CfgIsMetricUnit(const SettingsContext* ctx);
BOOL CfgIsSentinelTextItem(WORD id);

WCHAR* CfgAnsiToWide(WCHAR* buffer, const char* text, int n);
char* CfgWideToAnsi(char* buffer, LPCWSTR text, int n);
// Converts an 8-bit field of at most `bytes` bytes (terminated or not) into at most n - 1 characters.
WCHAR* CfgAnsiFieldToWide(WCHAR* buffer, const char* field, size_t bytes, int n);

// Builds the process-wide template ItemTable and the context copies.
ItemTable* CfgGetTemplateItemTable();
ItemTable* CfgCopyItemTable();
void CfgFreeItemTable(ItemTable* table);
