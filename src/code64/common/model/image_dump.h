// Readable text of a relocated ModelImage: header fields, every node with its values
// and conditions, the condition blocks, the command groups and the fonts. Used by
// `qsvl model dump` and by tests that compare two images by content.
#pragma once

#include <string>

#include "model/model_image.h"

std::string MdlDumpImage(const ModelImage* image);

// Counts of an image (for `qsvl model compile`).
struct MdlImageCounts {
    size_t nodes = 0;
    size_t values = 0;        // list entries, plus one per single value record
    size_t blocks = 0;        // NodeConditionBlocks
    size_t programs = 0;      // distinct JudgePrograms reached from blocks and command groups
};
MdlImageCounts MdlCountImage(const ModelImage* image);
