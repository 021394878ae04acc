// Statements that declare what drives the printer: the file version, the module
// names, a setting's command texts, numbered command strings, the five command
// groups with their conditional entries, and the device-font and cartridge lists.
#pragma once

#include <string_view>

#include "model/parse_state.h"

// Deepest nesting of conditional command entries.
constexpr int kMdlMaxCommandDepth = 64;

// Converts a FileVersion value into 16 wide characters (at most 14 used, terminated,
// the rest zero).
void MdlConvertFileVersion(std::string_view value, WCHAR* version16);

int MdlParseFileVersion(ModelParseState* state, StatementTokens* tokens);
int MdlParseUIResDLLName(ModelParseState* state, StatementTokens* tokens);
int MdlParseExcDepDLLName(ModelParseState* state, StatementTokens* tokens);
int MdlParseOptionCommand(ModelParseState* state, StatementTokens* tokens);
int MdlParseCommandString(ModelParseState* state, StatementTokens* tokens);
int MdlParseCommandGroup(ModelParseState* state, StatementTokens* tokens);
int MdlParseDeviceFonts(ModelParseState* state, StatementTokens* tokens);
int MdlParseFontCartridge(ModelParseState* state, StatementTokens* tokens);
