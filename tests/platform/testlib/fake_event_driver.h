// A small user-interface driver for the engine host's tests: its DrvDocumentEvent notes each
// event and the device context it came with, sends one escape on that context at the start of
// the document, and answers DOCUMENTEVENT_FAILURE to the event a test names.
#pragma once

#include <platform/windows.h>

#include <vector>

struct FakeEventConfig {
    int failEvent = 0;  // the event answered with DOCUMENTEVENT_FAILURE; 0: none
};

struct FakeEventReport {
    std::vector<int> events;         // in the order they came
    std::vector<HDC> dcs;            // the device context of each
    std::vector<int> escapeAnswers;  // ExtEscape's answers to the escape sent at STARTDOC
};

inline constexpr int kFakeEventEscape = 4100;  // the escape sent at DOCUMENTEVENT_STARTDOC

using FakeEventConfigureFn = void (*)(const FakeEventConfig*);
using FakeEventGetReportFn = const FakeEventReport* (*)();
