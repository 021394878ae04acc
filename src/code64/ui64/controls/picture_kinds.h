// Value pictures (kind 2) and value icons (kind 3): the picture of the bound setting's
// value, or of all its selectable values composed over each other; and the value walk the
// picture and combo-box kinds share.
#pragma once

#include <platform/windows.h>

#include <vector>

#include "qsvl/context.h"

struct ModelNode;

// Events the value picture raises to the feature modules, and their records.
// 56: before each value's picture; a module may answer a colour tint other than 0xFFFF.
constexpr LONG kEventValuePictureTint = 56;
struct UiPictureTintEvent {
    ControlEntry* control;
    DWORD value;
    DWORD answer;   // 0xFFFF: no tint
};
constexpr DWORD kNoPictureTint = 0xFFFF;
// 7: once per paint, for the first drawn picture of a page or sheet that a magnified view
// of the printed page can go over; margins of that view, the DC (none when painting into the
// control's window), the picture's area and its PictureTable row.
constexpr LONG kEventPictureLens = 7;
struct UiPictureLensEvent {
    ControlEntry* control;
    LONG marginA;
    LONG marginB;
    HDC dc;
    RECT* rect;
    LONG pictureRow;
};
// 29: after the pictures of a picture control without a control id.
constexpr LONG kEventPictureArea = 29;
struct UiPictureAreaEvent {
    ControlEntry* control;
    RECT* rect;
    LONG reserved;
};

// The value ids of a node's value list in list order, up to the first value id 0.
std::vector<DWORD> UiListNodeValueIds(const ModelNode* node);
// The node's list kind (the low byte of its type word): 1 a single-choice list.
DWORD UiGetNodeListKind(const ModelNode* node);

// Paints a value picture: into the rectangle of the DC when both are given (the DC is the
// shared paint DC meanwhile), else into the control's window.
void UiDrawValuePicture(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, HDC dc, const RECT* rect);
