// `qsvl api`: the host as an outside program of the settings services. It loads the
// library (qsvlexc.dll through the machine root's module map) and calls its exports by
// name, as such a program would: the level read, the negotiation and a session on the
// printer; the subcommands (status here, caps and pjl in their own files) work on that.
#pragma once

#include <platform/windows.h>

#include <string>

#include "commands.h"

class ApiHost {
public:
    ApiHost() = default;
    ~ApiHost();
    ApiHost(const ApiHost&) = delete;
    ApiHost& operator=(const ApiHost&) = delete;

    // Loads the library, negotiates the highest level and opens a session on the printer;
    // false with the reason in error() when any step fails.
    bool Open(const std::string& printerName);
    const std::string& error() const { return error_; }
    const std::string& printer() const { return printer_; }
    DWORD session() const { return session_; }
    LONG level() const { return level_; }
    // An export of the library, or null.
    template <typename Fn>
    Fn Export(const char* name) const {
        return module_ == nullptr ? nullptr
                                  : reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module_, name)));
    }
    // The session's last-error code as the library states it.
    DWORD LastError() const;

private:
    HMODULE module_ = nullptr;
    DWORD session_ = 0;
    LONG level_ = 0;
    std::string printer_;
    std::string error_;
};

// The subcommands of `qsvl api NAME SUB ...`: each gets the open host and the arguments
// after its name.
int RunApiStatus(ApiHost& host, const Args& args);
int RunApiCaps(ApiHost& host, const Args& args);
int RunApiPjl(ApiHost& host, const Args& args);
