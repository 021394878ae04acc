// The engine host tests' fake user-interface driver (see fake_event_driver.h).
#include "fake_event_driver.h"

#include <platform/gdi.h>
#include <platform/winddiui.h>

namespace {

// DrvDocumentEvent appends to two lists in step, so the same index in events and dcs describes one
// call, and then answers according to the shared configuration. FakeEventConfigure must run before
// the events of interest, because it also empties the report.
FakeEventConfig g_config;
FakeEventReport g_report;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int WINAPI DrvDocumentEvent(HANDLE, HDC dc, int event, ULONG, PVOID, ULONG,
                                                                    PVOID) {
    g_report.events.push_back(event);
    g_report.dcs.push_back(dc);
    if (event == DOCUMENTEVENT_STARTDOC) {
        static const char kText[] = "texts";
        // The size of 6 includes the terminating null. The escape is sent from inside the event,
        // before the driver has answered it.
        g_report.escapeAnswers.push_back(ExtEscape(dc, kFakeEventEscape, sizeof kText, kText, 0, nullptr));
    }
    return event == g_config.failEvent ? DOCUMENTEVENT_FAILURE : DOCUMENTEVENT_SUCCESS;
}

__attribute__((visibility("default"))) void FakeEventConfigure(const FakeEventConfig* config) {
    g_config = *config;
    g_report = FakeEventReport{};
}

__attribute__((visibility("default"))) const FakeEventReport* FakeEventGetReport() { return &g_report; }

}  // extern "C"
