// The job's credentials at the start of a document. The job-control component that would
// supply them is not part of this system, so the job keeps the credentials its settings
// already hold; the refresh reports success, as it does whenever the component is missing.
#include "drawing_state.h"

BOOL GrRefreshJobCredentials(SettingsContext* /*settings*/, HANDLE /*printer*/, DWORD /*jobId*/) { return TRUE; }
