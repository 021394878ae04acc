// The job's own secrets (its PIN, the print passwords, the user code and the
// authentication texts) belong to the document's device mode: they travel with a job and
// reach the printer in its header, but the printer's stored defaults, which every user of
// the printer reads, never keep them.
#pragma once

#include <vector>

#include "qsvl/context.h"

// Whether a setting of the device mode is one of the job's secrets: a text setting of the
// device mode that StoIsSecretItem names.
bool StoIsJobSecret(const SettingsContext* ctx, const ItemDescriptor* d);

// A copy of the context's device mode (kDevmodeSize bytes) with every job secret emptied;
// the context itself is left as it was. Empty when the context has no device mode.
std::vector<BYTE> StoDevmodeWithoutJobSecrets(SettingsContext* ctx);
