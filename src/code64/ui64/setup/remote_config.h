// Print-server configuration import: on a terminal server a printer takes the printer data,
// state INI, per-printer settings INI, preset and quality-set files and device mode of the
// print server that shares it, through the remote-configuration component "VURADIVE.dll"
// of the system directory. The component is loaded for one operation and released at its
// end; its fifteen entries are bound into a RemoteConfigState.
//
// Printer data "SrvlinkConnection" 1 marks a printer connected to its server's
// configuration; "SrvlinkIni" 1 says the server's lists wait to be taken over, 2 that they
// were. The local copy of the server's settings INI holds the same step under
// [srvlink] SrvlinkFlg.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"
#include "store/remote_config.h"

// Server types of XMGetServerType's low byte.
constexpr BYTE kServerTypeClient = 17;
constexpr BYTE kServerTypeServer = 18;
constexpr BYTE kServerTypeNoConnect = 19;

// Binds the component's fifteen entries (the record is zero-filled first): 1 when the
// library loads and every entry resolves, else 0 with nothing loaded.
BOOL UiLoadRemoteConfig(RemoteConfigState* state, SettingsContext* ctx);
// Frees the library when loaded; 1.
BOOL UiUnloadRemoteConfig(RemoteConfigState* state, SettingsContext* ctx);

// The plain connect: remote-configuration mode 0 -> 0, 1 -> 1, 2 -> the import of the
// server's settings alone (its printer data, through the plain connect entry), which on
// success marks printer data "SrvlinkConnection" 1. No files are copied, so no lists wait to
// be taken over ("SrvlinkIni" is left alone) and the server's device mode is not handed on.
BOOL UiConnectRemoteConfig(SettingsContext* ctx);
BOOL UiImportServerSettings(SettingsContext* ctx);

// The import at set-up: remote-configuration mode 0 -> 0, 1 -> 1, 2 -> the import, which
// on success marks printer data "SrvlinkConnection" and "SrvlinkIni" 1.
BOOL UiConnectRemoteConfigEx(SettingsContext* ctx);
BOOL UiImportServerConfiguration(SettingsContext* ctx);
// The local copy folder of the server's files: the shared settings folder, "\" and the cleaned
// printer name; the shared settings folder is made sure of first.
BOOL UiCreateServerCopyDir(HANDLE printer, LPCWSTR cleanedName);
// Steps of the import: the server's files into the local copy folder, one file, and the
// server's printer data.
BOOL UiCopyServerFiles(RemoteConfigState* state, SettingsContext* ctx);
BOOL UiCopyServerFile(RemoteConfigState* state, LPCWSTR source, LPCWSTR target, LPCWSTR fileName);
BOOL UiLoadServerPrinterData(RemoteConfigState* state, SettingsContext* ctx);
// Creates an empty file for a path that begins with "%SYSTEMDRIVE%"; 0 for any other path.
BOOL UiCreateEmptyLocalFile(LPCWSTR path);

// A later set-up of a connected printer: the server forgets what it kept for this client.
BOOL UiClearServerInformation(SettingsContext* ctx);
// The server's device mode (CfgGetDevmodeSize bytes) into devmode for server type 18; the
// type goes to *serverType when given. 1 when fetched.
BOOL UiGetServerDevmode(SettingsContext* ctx, BYTE* devmode, BYTE* serverType);

// Takes the server's custom sizes, stamps, presets and quality sets over into the printer's
// own settings INI once after an import.
BOOL UiSyncServerPresetLists(SettingsContext* ctx);
BOOL UiCopyServerLists(RemoteConfigState* state, SettingsContext* ctx);
BOOL UiApplyServerStateFiles(RemoteConfigState* state, SettingsContext* ctx);

// Drops the characters " * / : < > ? \ | from the text in place when it is shorter than the
// capacity (1); a longer text is left as it is (0).
BOOL UiStripPathChars(WCHAR* text, DWORD capacity);
