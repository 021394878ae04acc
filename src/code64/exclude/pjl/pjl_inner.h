// Inner helpers of the PJL bridge shared by its files: the model node of a setting and
// the conversions through it, the entries of a variable's own value list, FORCEFEED.
#pragma once

#include <platform/wintypes.h>

#include <string>

#include "qsvl/pjl_options.h"

// Value type of boolean variables (the table's own constants name the others).
constexpr ULONG_PTR kPjlTypeBoolean = 4;

struct ExcHandle;
struct ModelNode;
struct SettingsContext;

// The node of a setting: the first node of that ItemId and variant that has an option
// command, else the last node of that ItemId and variant, else the first of that ItemId.
const ModelNode* ExcFindModelNode(const SettingsContext* ctx, DWORD setting, SHORT variant);
// The node's option command around text into *line; false when the node has none.
bool ExcNodeCommand(const ModelNode* node, std::string* line, const std::string& text);
// The node's prefix and suffix texts (empty when absent); false without an option command.
bool ExcNodeCommandParts(const ModelNode* node, std::string* prefix, std::string* suffix);
// The text of a value through the node by value type (1 choice, 4 boolean, 8 number,
// 0x10 string); false when the value has no text.
bool ExcNodeValueText(const SettingsContext* ctx, const ModelNode* node, DWORD type, DWORD setting, DWORD value,
                      std::string* text);
// A decimal text to the setting's value through the node's numeric record; false when the
// text is not a decimal number or gives a value the setting's field cannot hold.
bool ExcTextToNumber(const SettingsContext* ctx, const ModelNode* node, DWORD setting, const char* text, DWORD* value);
// Minimum, maximum and step of the node's numeric record; false without one.
bool ExcNodeNumberRange(const ModelNode* node, LONG* minimum, LONG* maximum, LONG* step);

// Whether an entry belongs to the variable: every entry of a row with a PJL name, the
// entries carrying that variable name in a row without one.
bool ExcEntryOfVariable(const PjlOption* option, const PjlOptionValue& entry, const char* name);
// Own value list: the entry of a value name for the variable (the first whose condition
// holds, else the first of that name) and the entry a value is written as.
const PjlOptionValue* ExcFindEntryByName(const ExcHandle* handle, const PjlOption* option, const char* name,
                                         const char* text);
const PjlOptionValue* ExcFindEntryByValue(const ExcHandle* handle, const PjlOption* option, DWORD value);

// FORCEFEED: the value the finishing rules give now, whether it takes part in the
// handle's blocks (staple or punch recorded and the base sets it), its values in order
// (null-ended).
const char* ExcCurrentForceFeed(ExcHandle* handle);
bool ExcForceFeedTakesPart(const ExcHandle* handle);
const char* const* ExcForceFeedValues();
