// Least form of the paper geometry: to be completed with the public fields, defaults,
// paper and printable area of the device mode. Until then nothing is computed and the
// dot sizes of the device mode keep their values.
#include "paper_geometry.h"

LONG CfgComputeSourceGeometryRotated(DWORD, WORD, SettingsContext*, BYTE*) { return 0; }
LONG CfgComputeOutputGeometryRotated(DWORD, WORD, SettingsContext*, BYTE*) { return 0; }
