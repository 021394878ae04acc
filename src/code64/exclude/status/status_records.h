// Offsets and sizes of the status records this folder's handlers read and write, taken
// from the C layouts of qsvlexc.h so that both sides agree.
#pragma once

#include <cstddef>

#include "qsvlexc.h"

// StatusValueRecord.
constexpr size_t kValueOffset = offsetof(QSVLStatusValueRecord, value);
constexpr size_t kValue2Offset = offsetof(QSVLStatusValueRecord, value2);
constexpr size_t kValue3Offset = offsetof(QSVLStatusValueRecord, value3);
constexpr size_t kSwitchOffset = offsetof(QSVLStatusValueRecord, switchWord);
constexpr LONG kValueRecordSize = QSVL_STATUS_VALUE_RECORD_SIZE;
