// Readable text of a relocated ModelImage: header fields, every node with its values
// and conditions, the condition blocks, the command groups and the fonts. Used by
// `qsvl model dump` and by tests that compare two images by content.
#pragma once

#include <string>

#include "qsvl/model.h"
#include "qsvl/model_image.h"

