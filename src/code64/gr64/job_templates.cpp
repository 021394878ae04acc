// The job-header, page-header and page-end texts and the blocks that carry them.
#include "job_templates.h"
#include "stream_chunks.h"

// Binds each of the three templates to a fixed-signature expander over GrExpandTemplate, which the
// send functions pass as a callback to the block writers.
int GrExpandJobHeader(SettingsContext* settings, int size, char* buffer, int* length) {
    return GrExpandTemplate(settings, kTemplateJobHeader, size, buffer, length);
}

// Id 1982 selects the group pointer 8 * (1982 - 1979) = 24 bytes past kImgJobStart.
int GrExpandPageHeader(SettingsContext* settings, int size, char* buffer, int* length) {
    return GrExpandTemplate(settings, kTemplatePageHeader, size, buffer, length);
}

// This is the highest id GrExpandTemplate accepts; a larger one returns -1.
int GrExpandPageEnd(SettingsContext* settings, int size, char* buffer, int* length) {
    return GrExpandTemplate(settings, kTemplatePageEnd, size, buffer, length);
}

BOOL GrSendJobHeader(CommandStream* stream, SettingsContext* settings) {
    return GrSendTemplateBlock(stream, settings, kBlockJobHeader, GrExpandJobHeader);
}

// Unlike its two siblings, this passes no block code, because the page header goes out as more
// than one block.
BOOL GrSendPageHeader(CommandStream* stream, SettingsContext* settings) {
    return GrSendPageHeaderBlocks(stream, settings, GrExpandPageHeader);
}

BOOL GrSendPageEnd(CommandStream* stream, SettingsContext* settings) {
    return GrSendTemplateBlock(stream, settings, kBlockPageEnd, GrExpandPageEnd);
}
