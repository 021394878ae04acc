// Searches of the compiled-in name tables: the ValueNameTable (names of settings,
// pages and controls with their keys), the SymbolTable and the resource-name table
// (names of values, bit-field items, built-in functions and resources with the
// numbers they stand for). The process-wide template context points at the same
// compiled-in tables, so the searches read them directly.
#pragma once

#include "qsvl/settings.h"
#include "qsvl/tables.h"

#include <string_view>

// The compiled-in tables behind their headers, as the context template holds them.
const ValueNameTable* CfgGetValueNameTable();
const SymbolTable* CfgGetSymbolTable();
const SymbolTable* CfgGetResourceNameTable();

// First row of the SymbolTable, then of the resource-name table, whose setting id and
// model value both equal the given ones (16-bit comparison), or null.
const SymbolRow* CfgFindSymbolByKey(WORD settingId, WORD modelValue);

// The by-name searches for a name that is not NUL-terminated (a token of a model file);
// the name is cut at its first NUL, as the C-string searches would see it.
const SymbolRow* CfgFindSymbolByName(std::string_view name);
const ValueNameRow* CfgFindValueNameByName(std::string_view name);

// A setting as a model file names it: the ValueNameTable's row of the name (or key), else a row
// of the names the table leaves out for settings a model must still be able to name (each
// object's colour correction under adjustment by object: QXD_ColorRevisionText, ...Line and
// ...Image, keys 1722-1724 after the table's last). The model reader and the binding of a node
// to its setting search through these; the searches above answer for the table alone.
const ValueNameRow* CfgFindSettingName(std::string_view name);
const ValueNameRow* CfgFindSettingNameByKey(WORD key);
// Whether the setting is one of those the ValueNameTable leaves out (each object's colour
// correction): the compiled-in tables leave them out of their classes as well.
bool CfgIsSettingBeyondTable(WORD settingId);
