// The output-paper rewrites of two front functions at the start of a document, the two save
// sets that let the device-mode block carry the user's own choice, and the two routines of a
// PDEV reset: the device-mode merge and the copy of the job's user settings.
#pragma once

#include <platform/windows.h>

struct SettingsContext;

void GrApplyPaperRewrites(SettingsContext* settings);
void GrFitStandardSize(SettingsContext* settings);
void GrFitListedPaper(SettingsContext* settings);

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
void GrCopyUserSettings(SettingsContext* newSettings, SettingsContext* oldSettings);
