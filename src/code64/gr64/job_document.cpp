// The document name the spooler holds for a job (used when the job is spooled as EMF, where
// the name given to DrvStartDoc may not be the application's).
#include <cstring>
#include <vector>

#include "job_flow.h"

bool GrQueryJobDocumentName(HANDLE printer, DWORD jobId, std::u16string* name) {
    if (name == nullptr) return false;
    name->clear();
    if (printer == nullptr || jobId == 0) return false;
    DWORD needed = 0;
    GetJobW(printer, jobId, 2, nullptr, 0, &needed);
    if (needed < sizeof(JOB_INFO_2W)) return false;
    std::vector<BYTE> buffer(needed);
    if (!GetJobW(printer, jobId, 2, buffer.data(), needed, &needed)) return false;
    JOB_INFO_2W info;
    std::memcpy(&info, buffer.data(), sizeof info);
    if (info.pDocument == nullptr) return false;
    // The text must end inside the answer.
    const auto* start = reinterpret_cast<const BYTE*>(info.pDocument);
    const BYTE* end = buffer.data() + buffer.size();
    if (start < buffer.data() || start >= end) return false;
    const std::size_t room = static_cast<std::size_t>(end - start) / sizeof(WCHAR);
    std::size_t length = 0;
    while (length < room && info.pDocument[length] != 0) ++length;
    if (length == room) return false;
    name->assign(info.pDocument, length);
    return true;
}
