// The owner-drawn push buttons (kind 21 with a caption from the caption table, kind 24 with a
// two-part caption), the value texts, and the stepping of a repeating button. The kinds'
// handlers are declared in control_kinds.h.
#pragma once

#include <platform/windows.h>

#include <string>
#include <string_view>

#include "qsvl/context.h"

// One step of a repeating button (type-5 kind record): every target control of a row that is
// bound to a setting with a range moves by the row's step, held within the range. No change
// cycle runs. Answers 1.
int UiStepLinkedControls(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);

// A value text from a resource string used as a format with one integer: the first integer
// conversion (%d, %i, %u, %x, %X with flags, width and an l or h size) takes the value and
// "%%" gives "%"; every other conversion, and an integer conversion after the first, is
// kept as written, so a text with "%s" or two numbers shows no stray data.
std::u16string UiFormatValueText(std::u16string_view format, LONG value);
