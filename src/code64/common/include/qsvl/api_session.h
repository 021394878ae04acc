// The session block that the outside-program interfaces attach to a context's WorkRecord
// while an outside program has a session open on a printer. The settings library touches
// only its last-error word (the option query reports a failed component call there).
#pragma once

#include <platform/wintypes.h>

struct ApiSession {
    void* commandStates;  // one 64-byte row per status id
    BYTE* savedBlock;     // copy of the whole device-mode buffer
    LONG lastError;       // the session's last-error code, 0 at first
    LONG deleteIndex;     // chapter entry to delete
};
static_assert(sizeof(ApiSession) == 24);
