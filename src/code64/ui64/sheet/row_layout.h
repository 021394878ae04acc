// Pages whose controls stand in columns of rows, one row under another, of which a model
// hides some: the rows shown close up, so that a hidden row leaves no gap. The pages of the
// user-quality sheet are laid out so.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// Moves the rows of the page's columns after a refresh: each row shown keeps its place in the
// template less the space of the hidden rows above it in its column, a group box round rows
// shrinks by the space of its hidden rows, and a row's label that is no control of the page is
// shown or hidden with the row. Pages without columns are left as they are.
void UiLayOutShownRows(PageEntry* page);
// Forgets the template places kept for the page window (its controls are made anew).
void UiForgetRowLayout(HWND pageWindow);
