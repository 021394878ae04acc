// The display-language table: language numbers, two-letter codes and Windows language
// ids, the language of the help file and of localized file names.
//
// Codes are wide strings owned by the compiled-in table (or the constant "us"); callers
// never free them. Number 1, "us", is the default everywhere.
#pragma once

#include "qsvl/context.h"

constexpr DWORD kDefaultLanguageNumber = 1;

LPCWSTR CfgLanguageNumberToCode(DWORD number);        // "us" when no row has the number
LPCWSTR CfgGetLanguageCode(const SettingsContext* ctx);  // of the stored zdmLanguageID (169)
DWORD CfgLanguageCodeToNumber(LPCWSTR code);          // case-insensitive; 1 when none
LPCWSTR CfgCanonicalLanguageCode(LPCWSTR code);       // the table's spelling; "us" when none
// Windows primary language id of the number's low byte; its sub-language (when the row
// has one) into `sub`, which starts at 0. 0 when no row has the number.
WORD CfgLanguageToLangId(DWORD number, WORD* sub);
BOOL CfgIsLanguageNumber(DWORD number);
// The language of the two characters before the last '.' of a file name.
DWORD CfgFileLanguageNumber(LPCWSTR fileName);
LPCWSTR CfgFileLanguageCode(LPCWSTR fileName);
// The language of the printer's "HelpFileName" printer data; the default when unreadable.
DWORD CfgGetHelpLanguageId(SettingsContext* ctx);
LPCWSTR CfgGetHelpLanguageCode(SettingsContext* ctx);
// zdmLanguageID is one of the European numbers 2-15 (values then take a decimal comma).
BOOL CfgIsEuropeanLanguage(const SettingsContext* ctx);
