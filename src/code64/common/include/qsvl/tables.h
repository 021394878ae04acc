// Records of the compiled-in tables of the settings library and their declarations.
//
// The tables themselves are data: the .tsv files under settings/tables/ are turned
// into C++ arrays at build time, and a few small tables are constexpr arrays of
// their own files. Every table is read-only and process-wide; a context copies the
// ItemTable, the PageTable and the ModelRecord and shares the rest.
#pragma once

#include <platform/wintypes.h>

struct ModelNode;
struct ItemDescriptor;

// One entry of a value map: a stored (device-mode) value and the model value under
// which the model description file and the SymbolTable know the choice. A map ends
// with an entry whose model value is 0; 0xFFFF marks a stored value without a model value.
struct ValueMapEntry {
    DWORD stored;
    WORD model;
    WORD zero;
};

// Compiled-in row of the ItemTable, in the order its columns are written.
struct ItemRow {
    WORD id;
    WORD nameKey;
    DWORD typeWord;      // bits 30-31 section, 24-29 kind, 0-15 size in bytes
    DWORD offset;        // byte offset from the start of the section
    DWORD storageKind;   // 0 not stored, 1 printer data, 2 INI
    LPCWSTR sectionOverride;
    LPCWSTR valueName;
    const ValueMapEntry* valueMap;
    DWORD unitCode;
    DWORD stateBits;     // bits 0-9: change, preset, quality, stamp member fields
    LPCWSTR fieldName;
};

// Row of the ValueNameTable: names of settings, pages and controls with their keys.
struct ValueNameRow {
    SHORT settingId;     // ItemId the name stands for, 0 when none
    SHORT key;
    DWORD zero;
    const char* name;
};

// Row of the SymbolTable and of the resource-name table.
struct SymbolRow {
    SHORT settingId;     // 0 for a free name
    SHORT nameKey;       // ValueNameTable key of the setting or group
    WORD modelValue;
    WORD zero;
    LONG_PTR flag;       // 1 for a value of a setting or entry of a group, 0 for a free name
    const char* name;
    LONG_PTR storedValue;
};

template <typename Row>
struct TableHeader {
    SHORT count;
    const Row* rows;
};

using ValueNameTable = TableHeader<ValueNameRow>;
using SymbolTable = TableHeader<SymbolRow>;

// Compiled-in record of a control (its kind record): count 16-bit words. A typed record
// starts with its type word (1 colour-adjustment sample, 3 scroll bar steps, 4 combo or
// summary list, 5 repeating button targets, 8 preview settings); the owner-drawn check
// list's record is a plain list of the setting ids of its rows.
struct ControlList {
    WORD count;
    const WORD* values;
};

// A dialog control bound to a setting and to a control kind of the user interface.
struct ControlEntry {
    WORD nameKey;
    WORD controlId;
    DWORD controlKind;
    WORD helpId;
    WORD companion;
    WORD secondCompanion;
    WORD link;
    WORD limits[2];
    const ItemRow* descriptor;   // compiled-in ItemTable row of the control's setting, or none
    LONG_PTR reserved1;
    const ControlList* list;
    LONG_PTR reserved2;
    DWORD optionFlags;           // behaviour flags (bit 31: the control edits a length)
    DWORD stateFlags;            // zero in the compiled-in data; display state at run time:
                                 // bits 0-1 hidden code, bits 2-3 disabled code
    HWND window;                 // run time: the control's window while its page exists

    // Fields of the user interface. The compiled-in values come from the control table's
    // columns; the others are set when the pages are bound and while their windows live.
    WORD tooltipString;          // resource string of the balloon text, 0 none
    WORD infoMessageId;          // message of a disabled choice and of the lock picture
    SHORT changeAction;          // post-change action code run after a change of the control
    SHORT lockMessageId;         // message of the lock picture while locked; 0 cannot be locked
    SHORT lockSetting;           // ItemId whose non-zero value marks the control locked
    WORD secondId;               // run time: the control id when the table gives none
    DWORD auxFlags;              // run time: bit 0 locked by its lock setting, bit 1 re-initialise,
                                 // bit 2 a combo's selection moved while its list was open, bit 3
                                 // its selected row was chosen again
    const ModelNode* node;       // run time: the model node of the name key, or none
    ItemDescriptor* item;        // run time: the context's descriptor of the bound setting, or none
    LRESULT (*savedWndProc)(HWND, UINT, WPARAM, LPARAM);  // run time: the procedure the kind replaced
};

struct PageEntry {
    SHORT pageId;
    WORD nameKey;
    DWORD flags;
    const char* name;
    LONG_PTR helpId;
    ControlEntry* controls;      // compiled-in array (never written) or a context's own copy
    WORD reserved;
    SHORT controlCount;
    HWND window;                 // run time: the page's window while it exists
    DWORD open;                  // run time: kept by the dialog launcher
};

struct PageTable {
    SHORT count;
    PageEntry* pages;
};

// Compiled-in data, generated from the .tsv files.
extern const ItemRow g_itemRows[];
extern const int g_itemRowCount;                 // 1989
extern const ValueNameRow g_valueNameRows[];
extern const int g_valueNameRowCount;            // 1721
extern const SymbolRow g_symbolRows[];
extern const int g_symbolRowCount;               // 2992
extern const SymbolRow g_resourceNameRows[];
extern const int g_resourceNameRowCount;         // 1267
extern const PageEntry g_pageEntries[];
extern const int g_pageEntryCount;               // 79
extern const int g_controlEntryCount;            // 1397 in all pages

// ItemDomainTable: legal stored values per item, ended by a row whose id is 0.
struct ItemDomainRow {
    DWORD itemId;
    DWORD count;
    const DWORD* values;
};
extern const ItemDomainRow g_itemDomainRows[];   // 259 rows and the end row
extern const int g_itemDomainRowCount;           // 259
