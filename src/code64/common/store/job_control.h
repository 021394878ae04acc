// The settings library's side of the job-control component (QXJC64.DLL in the driver
// directory): loading it, opening a connection for the context's printer, and copying the
// items of a job-control item mask between the component and the settings.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

constexpr char16_t kJcComponentFile[] = u"QXJC64.DLL";
// Interface versions tried in turn (zero-terminated).
constexpr WORD kJcInterfaceVersions[] = {517, 0};

// Results of the component and of the bridge: 0 success; an item code the bridge does not
// handle, or a size query that reports its size, 0x20000001.
constexpr DWORD kJcOk = 0;
constexpr DWORD kJcMoreData = 0x20000001;
constexpr DWORD kJcNoItem = 13;
// Data types of the item entries.
constexpr DWORD kJcTypeText = 1;
constexpr DWORD kJcTypeNumber = 4;

// The interface table's entries by slot.
using JcOpenFn = DWORD (*)(LPCWSTR printer, HANDLE* connection);
using JcCloseFn = DWORD (*)(HANDLE connection);
using JcGetItemFn = DWORD (*)(HANDLE connection, DWORD code, DWORD type, void* buffer, DWORD size, DWORD* needed);
using JcSetItemFn = DWORD (*)(HANDLE connection, DWORD code, DWORD type, const void* buffer, DWORD size);
using JcNotifyFn = DWORD (*)(HANDLE connection, DWORD event);
using JcLanguageFn = DWORD (*)(HANDLE connection, DWORD code, const void* record);
using JcModeFn = DWORD (*)(HANDLE connection, DWORD set, DWORD clear);
using JcGetItemSourceFn = DWORD (*)(HANDLE connection, DWORD code, DWORD source, DWORD type, void* buffer,
                                    DWORD size, DWORD* needed);
using JcCapsFn = DWORD (*)(HANDLE connection, DWORD code, DWORD* flags);
struct JobControlInterface {
    JcOpenFn open;
    JcCloseFn close;
    JcGetItemFn getItem;
    JcSetItemFn setItem;
    JcNotifyFn notify;
    JcLanguageFn setLanguageData;
    JcModeFn connectionMode;
    JcGetItemSourceFn getItemWithSource;
    JcCapsFn itemCapabilities;
};
static_assert(sizeof(JobControlInterface) == 9 * sizeof(void*), "nine entries in slot order");
using JcGetInterfaceFn = DWORD (*)(DWORD version, JobControlInterface** table);
using JcDisposeInterfaceFn = DWORD (*)(JobControlInterface* table);

// One row of the JcItemMap: the job-control item, its mask bit and the setting it is held
// in (0 for the fixed driver name).
struct JcItemMapRow {
    DWORD code;
    DWORD maskBit;
    WORD setting;
};
constexpr DWORD kJcItemCount = 14;
const JcItemMapRow* StoGetJcItemMap();
// Mask bits of the items that exist only while build feature 0 is on.
constexpr DWORD kJcFeatureItems = 0x3800;
constexpr DWORD kJcAllItems = 0x3FFF;

// Events of StoJobControlEvent.
constexpr DWORD kJcEventRead = 256;
constexpr DWORD kJcEventWrite = 512;
constexpr DWORD kJcEventClearAndWrite = 1024;
constexpr DWORD kJcEventOpen = 0x10004;
constexpr DWORD kJcEventOpenAndReadAll = 0x10010;
constexpr DWORD kJcEventClose = 0x20008;
constexpr DWORD kJcEventClose2 = 0x20020;
constexpr DWORD kJcEventClearStatus = 0x30001;
constexpr DWORD kJcEventReadOnce = 0x30040;
constexpr DWORD kJcEventWriteOnce = 0x30080;

// Runs an event over the items of the mask; 0 or the component's or the system's error.
DWORD StoJobControlEvent(SettingsContext* ctx, DWORD event, DWORD mask);
DWORD StoReadJobControlItemsNow(SettingsContext* ctx, DWORD mask);
DWORD StoWriteJobControlItemsNow(SettingsContext* ctx, DWORD mask);
DWORD StoReadJobControlItems(SettingsContext* ctx, DWORD mask);
DWORD StoWriteJobControlItems(SettingsContext* ctx, DWORD mask);

// The steps of the events, on the context's JcInterfaceState.
DWORD StoLoadJobControl(SettingsContext* ctx);
void StoUnloadJobControl(SettingsContext* ctx);
DWORD StoOpenJobControl(SettingsContext* ctx);
DWORD StoCloseJobControl(SettingsContext* ctx);
DWORD StoReadJobControlItemNow(SettingsContext* ctx, DWORD code);
DWORD StoWriteJobControlItemNow(SettingsContext* ctx, DWORD code, DWORD event);
// Closes and unloads whatever the context still holds (the context is going away).
void StoReleaseJobControl(SettingsContext* ctx);

// One item read on a bare printer handle into the caller's buffer, whose size the item code
// fixes (StoJobControlItemBufferSize); 1 when a value was read.
BOOL StoReadJobControlItem(HANDLE printer, DWORD code, DWORD type, void* buffer);
DWORD StoJobControlItemBufferSize(DWORD code);
// Printer information of the level in a new block (free it with CfgFreeBuffer), or none.
void* StoAllocPrinterInfo(HANDLE printer, DWORD level);
// The status word of item 9, read with its source while the connection's mode bit 2 is
// set; 0 on failure.
DWORD StoGetJobControlStatusWord(const JobControlInterface* table, HANDLE connection);
