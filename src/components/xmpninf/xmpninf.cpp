// Stand-in of the print-notification library. Tests script it under
// HKLM\SOFTWARE\QSVL Stand-ins\XMPNINF: DWORDs "Capability" and "Value" (the bits each entry
// hands back, 0 when missing) and "CapabilityResult" / "ValueResult" (the entries' answers,
// 0 for success when missing). Each call is added to the key's "Calls" text.
#include <platform/windows.h>

#include <string>

#include "../stand_in_files.h"

namespace {

using standin::AppendCall;
using standin::ScriptDwordOr;

constexpr char16_t kScript[] = u"SOFTWARE\\QSVL Stand-ins\\XMPNINF";

}  // namespace

extern "C" __attribute__((visibility("default"))) DWORD XMGetPrintNotificationCapability(const char* printer,
                                                                                          DWORD* bits) {
    AppendCall(kScript, std::string("capability ") + (printer != nullptr ? printer : "(none)"), 0);
    if (bits == nullptr) return ERROR_INVALID_PARAMETER;
    *bits = ScriptDwordOr(kScript, u"Capability", 0);
    return ScriptDwordOr(kScript, u"CapabilityResult", 0);
}

extern "C" __attribute__((visibility("default"))) DWORD XMGetPrintNotificationValue(DWORD* bits) {
    AppendCall(kScript, "value", 0);
    if (bits == nullptr) return ERROR_INVALID_PARAMETER;
    *bits = ScriptDwordOr(kScript, u"Value", 0);
    return ScriptDwordOr(kScript, u"ValueResult", 0);
}
