// The text in front of and behind the page command data: the job header, the page header
// and the page end, expanded from the model's command groups against the current settings.
//
// Every writer here works in two modes through a TemplateSink: without a buffer it only
// counts, with a buffer it stores at most the buffer's capacity. Each template is expanded
// twice (count, then write), so the second pass never stores past what the first counted.
#pragma once

#include <platform/windows.h>

#include <string>

#include "stream_chunks.h"

struct SettingsContext;
struct ModelNode;
struct ItemDescriptor;

// Pseudo ItemIds of the three templates (command groups of the model).
constexpr WORD kTemplateJobHeader = 1979;
constexpr WORD kTemplatePageHeader = 1982;
constexpr WORD kTemplatePageEnd = 1983;

// Special-value numbers of the settings that dedicated writers format.
enum TemplateSpecialValue : int {
    kSpecialNone = 0,
    kSpecialTime = 1,           // zdmTime (210)
    kSpecialMargin = 2,         // zdmMarginOdd (98), zdmMarginEven (99)
    kSpecialDeviceName = 3,     // dmDeviceName (1)
    kSpecialIniPath = 5,        // zdmIniFileName (697)
    kSpecialHelpFile = 6,       // wdmLogFileName (992)
    kSpecialHelpDll = 7,        // wdmDriverFileName (993)
    kSpecialShiftX = 9,         // zdmShiftMarginX (96)
    kSpecialShiftY = 10,        // zdmShiftMarginY (97)
    kSpecialResourceText = 13,  // zdmHFPageForm (111)
    kSpecialColorMap = 101,     // wdmColorProfilePath (991)
};
// The special-value number of a setting, 0 for a setting formatted by its node's kind.
int GrSpecialValueOf(WORD itemId);

// Expands one of the three templates. With size 0 or no buffer the call only counts:
// *length := the byte count, result 1 when it is positive, otherwise the expansion's result.
// With a size and a buffer of size + 1 bytes the text is stored at the buffer's start and
// followed by a zero byte; *length := its length. A negative result is a failure, also when
// the text would not fit in size bytes.
int GrExpandTemplate(SettingsContext* settings, WORD templateId, int size, char* buffer, int* length);
// GrExpandTemplate of the job header, the page header and the page end (TemplateExpanders).
int GrExpandJobHeader(SettingsContext* settings, int size, char* buffer, int* length);
int GrExpandPageHeader(SettingsContext* settings, int size, char* buffer, int* length);
int GrExpandPageEnd(SettingsContext* settings, int size, char* buffer, int* length);

// The three blocks: job header (0xF3), page header (0xF4 then the empty 0xF0), page end (0xF1).
BOOL GrSendJobHeader(CommandStream* stream, SettingsContext* settings);
BOOL GrSendPageHeader(CommandStream* stream, SettingsContext* settings);
BOOL GrSendPageEnd(CommandStream* stream, SettingsContext* settings);

// The text of the ResourceTextTable row with this value key of zdmHFPageForm (111), as the
// last escape 122 handed it over, in 8-bit text of the process's code page (at most 260
// bytes; a double-byte character is never cut in half); empty for a key without a row and for
// a row that holds no text.
std::string GrResourceText(WORD valueKey);
