// The remembered state of the bidirectional option query: "BidiFlag" and "BidiFunc" in
// the printer's data, and, for callers that cannot write printer data, the printer's
// section of the state INI "QXSTATE.ini" in the common settings folder, from which a
// later caller with that right moves the kept options into printer data. Also the switch
// that hands a printer's configuration to the remote-configuration component.
//
// The state INI is shared by every user: what is read from it is outside input. Its
// options pass the device mode's validity rules before they become settings, and nothing
// secret is written into it.
#pragma once

#include "qsvl/context.h"
#include "qsvl/session.h"
#include "store/remote_config.h"

// "BidiFlag" of the state INI when the key is absent.
constexpr UINT kBidiFlagMissing = 7;

// Printer data.
BOOL StoReadBidiFlag(HANDLE printer, DWORD* value, SettingsContext* ctx);
BOOL StoIsBidiFlagSet(HANDLE printer, SettingsContext* ctx);
BOOL StoWriteBidiFlag(HANDLE printer, DWORD value, SettingsContext* ctx);
BOOL StoWriteBidiFunc(HANDLE printer, DWORD value, SettingsContext* ctx);
// 1 when "BidiFlag" could be read and written back unchanged: the caller may write the
// printer's data.
BOOL StoRewriteBidiFlag(SettingsContext* ctx);
BOOL StoReadSrvlinkConnection(HANDLE printer, DWORD* value, SettingsContext* ctx);

// The state INI's section of the context's printer.
BOOL StoGetStateIniPath(SettingsContext* ctx, WCHAR* path, DWORD size);
BOOL StoHasBidiFlagEntry(SettingsContext* ctx);
BOOL StoSetBidiFlagIni(SettingsContext* ctx, DWORD flag);
BOOL StoSetBidiExFlagIni(SettingsContext* ctx, DWORD flag);
BOOL StoWriteBidiFuncIni(SettingsContext* ctx, DWORD value);
BOOL StoLoadBidiFuncIni(SettingsContext* ctx);
void StoClearPrinterStateSection(SettingsContext* ctx);
// Exports the option settings into the section with "BidiFlag", "BidiFunc", "BidiExFlag".
BOOL StoSaveDeviceQueryResult(SettingsContext* ctx);
// Imports the options and "BidiFunc" of the printer's section of the given state file.
BOOL StoLoadStateFile(LPCWSTR path, SettingsContext* ctx);

// Remote configuration: the component's path, whether it is there, and the mode (0 none,
// 1 connected to the server's configuration, 2 a connection is to be made).
void StoGetRemoteBidiDllPath(WCHAR* buffer, DWORD size, SettingsContext* ctx);
BOOL StoIsRemoteBidiAvailable(SettingsContext* ctx);
DWORD StoGetRemoteConfigMode(SettingsContext* ctx);
// Takes over a server's state from a copy of its state INI; the remote record names the
// printer on the server. Answers 1.
BOOL StoAdoptServerState(LPCWSTR copiedStateIni, const RemoteConfigState* remote, SettingsContext* ctx);
