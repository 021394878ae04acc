// The output-paper rewrites of two front functions at the start of a document, the two save
// sets that let the device-mode block carry the user's own choice, and the two routines of a
// PDEV reset: the device-mode merge and the copy of the job's user settings.
#pragma once

#include <platform/windows.h>

struct SettingsContext;

// The rewrites at the start of a document: the sort setting from the collation, then the two
// output-paper fits the front function asks for.
void GrApplyPaperRewrites(SettingsContext* settings);
// The output paper becomes the standard fit paper, the page scaled to it (save set 1).
void GrFitStandardSize(SettingsContext* settings);
// The same for a listed source paper when the standard fit does not apply (save set 2).
void GrFitListedPaper(SettingsContext* settings);

// The save sets keep the user's paper settings that a fit rewrote: save (with save TRUE),
// restore, whether one is held, and its mark.
void GrSavePaperSet1(SettingsContext* settings, BOOL save);
void GrRestorePaperSet1(SettingsContext* settings);
DWORD GrIsPaperSet1Saved(SettingsContext* settings);
void GrMarkPaperSet1(SettingsContext* settings, DWORD mark);
void GrSavePaperSet2(SettingsContext* settings, BOOL save);
void GrRestorePaperSet2(SettingsContext* settings);
DWORD GrIsPaperSet2Saved(SettingsContext* settings);
void GrMarkPaperSet2(SettingsContext* settings, DWORD mark);

// Takes the fields of the merge list from the new device mode into a copy of the old one
// written over the new one; FALSE (new unchanged) when they disagree or memory runs out.
BOOL GrMergeResetDevmode(const BYTE* oldDevmode, BYTE* newDevmode);
// Copies the job's user settings (user code, names, passwords, telephone, authentication)
// from the old context into the new one of a PDEV reset.
void GrCopyUserSettings(SettingsContext* newSettings, SettingsContext* oldSettings);
