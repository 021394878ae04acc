// The list kinds (42 plain, 47 owner-drawn texts or pictures, 49 check list, 50 preset icons),
// the check box (22) and the radio button (41). Their handlers are declared in control_kinds.h.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// Pictures of a check list's rows: off, off dimmed, on, on dimmed.
constexpr WORD kUiCheckPictureOff = 7001;
constexpr WORD kUiCheckPictureOffDim = 7002;
constexpr WORD kUiCheckPictureOn = 7003;
constexpr WORD kUiCheckPictureOnDim = 7004;
// Flag of a list that draws the pictures of its values.
constexpr DWORD kUiListDrawsPictures = 0x8000000u;
