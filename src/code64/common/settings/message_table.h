// The MessageTable: the warning messages the drivers show, each a message key, the
// string resource that holds its text and its symbolic name. The compiled-in table
// is shared by every context; a context's messageTable field points at it.
#pragma once

#include <platform/wintypes.h>

struct SettingsContext;

struct MessageRow {
    WORD key;
    WORD stringId;       // string resource of the resource library
    DWORD zero;
    const char* name;    // 8-bit symbolic name
    LONG_PTR reserved;
};
static_assert(sizeof(MessageRow) == 24);

struct MessageTable {
    SHORT count;
    const MessageRow* rows;
};
static_assert(sizeof(MessageTable) == 16);

constexpr SHORT kMessageRowCount = 35;

extern const MessageTable g_messageTable;

// The compiled-in MessageTable.
const MessageTable* CfgGetMessageTableTemplate();

// Searches and row access. A null context, or a context without a messageTable,
// means the compiled-in table. Each search answers the first matching row in table
// order, or nullptr.
const MessageRow* CfgFindMessageByKey(const SettingsContext* ctx, WORD key);
const MessageRow* CfgFindMessageByName(const SettingsContext* ctx, const char* name);  // byte comparison
int CfgGetMessageCount(const SettingsContext* ctx);
const MessageRow* CfgGetMessageRow(const SettingsContext* ctx, int index);  // nullptr when out of range
