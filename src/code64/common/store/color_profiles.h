// The colour-profile list: registered colour profiles (a display name and a profile file)
// per printer and language in the per-printer settings INI, selected by the colour-matching
// settings through the code 200 + index. Feature module 2: its item hook runs the list
// actions of the profile dialogs, its event hook answers the module events, and its
// judge-hook items tell the model's conditions about the current entry.
#pragma once

#include "qsvl/context.h"

// A colour-matching code c selects entry c - kCmmCodeBase when that entry exists.
constexpr LONG kCmmCodeBase = 200;
constexpr DWORD kCmmTextChars = 261;  // a name or path with its terminator

// List actions of the item hook (module 2).
constexpr WORD kCmmActionAdd = 111;
constexpr WORD kCmmActionDelete = 112;
constexpr WORD kCmmActionModify = 113;
constexpr WORD kCmmActionLoadFirst = 114;   // 114-117: load the entry of 133, 961, 962, 963
constexpr WORD kCmmActionStoreFirst = 118;  // 118-121: store as the entry of 133, 961, 962, 963
constexpr WORD kCmmActionDispatchModify = 122;
constexpr WORD kCmmActionDispatchAdd = 123;
constexpr WORD kCmmActionLoadActive = 124;

// Module events that only module 2 answers.
constexpr LONG kEventCopyIniData = 15;        // CfgIniCopyEvent
constexpr LONG kEventPictureQuery = 56;       // CfgPictureEvent (user interface)
constexpr LONG kEventScrollbarQuery = 58;     // CfgControlAnswerEvent (user interface)

struct CfgIniCopyEvent {
    LPCWSTR source;  // INI paths
    LPCWSTR target;
    DWORD keepCount; // 0: the target's count restarts at its built-in entries
};

struct CfgPictureEvent {
    ControlEntry* control;
    WORD pictureId;
    DWORD answer;
};

struct CfgControlAnswerEvent {
    ControlEntry* control;
    DWORD answer;
};

// The edit controls of the add-profile dialog whose texts the list actions copy.
enum CmmEditText : int { kCmmEditName = 0, kCmmEditPath = 1 };

// The language section's keys (defaults 0, 4 and 16), and writing "CmmCount".
LONG StoReadCmmCount(SettingsContext* ctx);
LONG StoReadCmmDefault(SettingsContext* ctx);
LONG StoReadCmmMax(SettingsContext* ctx);
BOOL StoWriteCmmCount(SettingsContext* ctx, LONG n);
// "ColorMatching%d%s" of entry n into out (at least 64 characters).
void StoFormatCmmSection(SettingsContext* ctx, WCHAR* out, LONG n);

// The add-profile dialog's name and file edits (page 4011) and the profile choice (page 4010).
// The edits' rows are only read.
const ControlEntry* StoGetCmmModeControl(SettingsContext* ctx);
const ControlEntry* StoGetCmmPathControl(SettingsContext* ctx);
ControlEntry* StoGetCmmChoiceControl(SettingsContext* ctx);

// The text an edit control of the add-profile dialog holds (a text item bound to it, else
// the dialog text the context keeps for it); 0 when the control is missing. The user
// interface shows these texts and writes what the user types back through the setter.
BOOL StoGetCmmEditText(SettingsContext* ctx, CmmEditText which, WCHAR* out);  // out: kCmmTextChars
BOOL StoSetCmmEditText(SettingsContext* ctx, CmmEditText which, LPCWSTR text);

// Index of a code (code - 200 when below CmmCount, else -1), of an item's stored code, and
// of the profile choice's code.
LONG StoCmmIndexFromCode(SettingsContext* ctx, LONG code);
LONG StoGetCmmIndexOfItem(SettingsContext* ctx, WORD itemId);
LONG StoGetCurrentCmmIndex(SettingsContext* ctx);

// Copy entry n into the two edit texts: an n not below CmmCount loads entry 0, a negative n
// empties both. The "At" forms reach the texts through each control's own descriptor.
void StoLoadCmmEntryAt(SettingsContext* ctx, LONG n);
void StoLoadCmmEntry(SettingsContext* ctx, LONG n);
// Store the two edit texts as entry n (0 <= n < CmmCount); 0 for other n or a failed write.
BOOL StoSaveCmmEntryAt(SettingsContext* ctx, LONG n);
BOOL StoSaveCmmEntry(SettingsContext* ctx, LONG n);
// Removes entry n, moving the later entries down; refused (0) for a built-in entry (n below
// CmmDefault), an n outside the list or a failed write. The count is written once, last.
BOOL StoDeleteCmmEntry(SettingsContext* ctx, LONG n);
// Keeps the active colour-matching code in the WorkRecord's saved codes.
void StoApplyColorAdjustMode(SettingsContext* ctx);

// Module 2's hooks. Event 16 (CfgDecorateTextEvent) writes the name of entry (id - 565) for
// the text ids 565-580 into a text buffer of at least kCmmTextChars characters.
LONG StoCmmActionHook(SettingsContext* ctx, WORD code, void* data);
LONG StoCmmEventHook(SettingsContext* ctx, LONG event, void* param, void* data);
// 0 or 1 for the judge-hook items 1291-1306 (1291-1293 answer, the others are 0).
LONG StoQueryCmmControlState(SettingsContext* ctx, WORD itemId);
