// Judge hooks answered by the model compiler's own code rather than by a model program.
#pragma once

#include <platform/wintypes.h>

#include "qsvl/context.h"
#include "qsvl/model.h"
