// Paper rewrites, save sets and the reset merge. (Being written.)
#include "paper_sets.h"

// The functions here touch neither their contexts nor their buffers: the void ones return at once,
// both saved queries answer 0, and the reset merge answers FALSE and leaves its output buffer as
// it was.
void GrApplyPaperRewrites(SettingsContext*) {}
void GrFitStandardSize(SettingsContext*) {}
void GrFitListedPaper(SettingsContext*) {}
void GrSavePaperSet1(SettingsContext*, BOOL) {}
void GrRestorePaperSet1(SettingsContext*) {}
DWORD GrIsPaperSet1Saved(SettingsContext*) { return 0; }
void GrMarkPaperSet1(SettingsContext*, DWORD) {}
void GrSavePaperSet2(SettingsContext*, BOOL) {}
void GrRestorePaperSet2(SettingsContext*) {}
DWORD GrIsPaperSet2Saved(SettingsContext*) { return 0; }
void GrMarkPaperSet2(SettingsContext*, DWORD) {}
BOOL GrMergeResetDevmode(const BYTE*, BYTE*) { return FALSE; }
void GrCopyUserSettings(SettingsContext*, SettingsContext*) {}
