// The edit kinds: text and password edits (61, 62) and numeric edits (63). Their handlers
// are declared with the other kinds in control_kinds.h; the typing filters and arrow-key
// stepping are in the custom-control procedure.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"
#include "table_ids.h"

struct ModelNode;

// The range record of a control's model node: a numeric node's record, or the first four
// words of a text node's record (maximum characters, flag word, password mark).
struct UiRangeRecord {
    WORD unitStringId;       // 0: no unit text
    WORD maxChars;
    WORD scale;              // numeric: decimals scale (10 one decimal, 100 two ...); text: flag word
    WORD pageSize;           // numeric: page size; text: password mark
    LONG minimum;
    LONG maximum;
    BOOL hasLimits;          // a numeric record (minimum and maximum are meaningful)
};
constexpr WORD kRangeTextLettersDigits = 2;   // text flag: letters and digits only
constexpr WORD kRangeTextDigits = 4;          // text flag: decimal digits only
constexpr WORD kRangePasswordMark = 256;      // text: show '*' for every character

// The node's range record into *out; FALSE (out untouched) for a node without one.
BOOL UiGetRangeRecord(const ModelNode* node, UiRangeRecord* out);
// Whether a text box of the node refuses the typed character: a node of digits takes decimal
// digits only, one of letters and digits those only (backspace always passes); the flags are
// those of the range record (UiGetRangeRecord).
bool UiTextCharRefused(const ModelNode* node, WCHAR c);

// The number of a typed text, scaled by its decimals: characters before the first digit are
// skipped (a '-' among them makes it negative); digits, then the display language's
// separator and at most as many decimals as the scale has (the rest ignored, no rounding);
// missing decimals count as 0. No digit, or a number beyond the signed 32-bit range: 0.
LONG UiParseDecimal(LPCWSTR text, LONG scale, SettingsContext* ctx);

// Dialogs of the custom sizes, whose lengths are pulled back into range when the focus leaves.
constexpr SHORT kUiPageFreeSize = Page::QXD_IDD_DIALOG_FREESIZE;
constexpr SHORT kUiPageFreeSizeInput = Page::QXD_IDD_DIALOG_FREESIZE_INPUT;
