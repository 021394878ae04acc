// Commands of the command-line host, and the table that lists and dispatches them.
#pragma once

#include <platform/wintypes.h>

#include <cstddef>

#include <span>
#include <memory>
#include <string>
#include <vector>

struct SettingsContext;

using Args = std::vector<std::string>;

// What a command returns when its arguments do not fit its synopsis: the host then prints
// the command's usage from the table and exits 2.
constexpr int kBadUsage = -1;

// One way of calling a command: its arguments and what it does, one line.
struct CommandForm {
    const char* synopsis;
    const char* help;
};

// One command of the host: its name (one or two words), its forms, its handler, which gets
// the arguments after the name, and whether those arguments make it use the machine root
// (the host then checks the root first and names what is wrong with it).
struct Command {
    const char* name;
    std::span<const CommandForm> forms;
    int (*run)(const Args& args);
    bool (*usesRoot)(const Args& args);
};

int RunItems(const Args& args);
int RunModelCheck(const Args& args);
int RunModelCompile(const Args& args);
int RunModelDump(const Args& args);
int RunPrinter(const Args& args);
int RunSettings(const Args& args);
// Prints the settings of a device mode of the printer (merged into its own as an
// application's would be), as `qsvl settings NAME` prints the stored ones.
int PrintDevmodeSettings(const std::string& printerName, const std::vector<BYTE>& devmode);
int RunDump(const Args& args);
int RunDevmode(const Args& args);
int RunPrint(const Args& args);
// A job printed as `qsvl print` prints it: the printer, its pages, the copies (0: those of the
// device mode), the document's name, what each page shows (page, marks or image), the device
// mode handed to the driver (a whole one of this driver; empty: the printer's stored settings)
// and where the job file is copied (empty: not copied). True with the summary line ("job N on
// 'P': ..."), else false with the reason.
struct PrintRequest {
    std::string printer;
    int pages = 1;
    int copies = 0;
    std::string docName = "qsvl print";
    std::string content = "page";
    std::vector<BYTE> devmode;
    std::string out;
};
bool PrintJob(const PrintRequest& request, std::string& summary, std::string& why);
// What makes a device-mode file's bytes no device mode of this driver, as `qsvl devmode
// --check` names them; empty for a sound one.
std::vector<std::string> DevmodeFaults(const std::vector<BYTE>& bytes);
int RunPresets(const Args& args);
// A change of a printer's stored settings made whole or not at all. From its start the
// settings mutex is held, so that no other process stores settings meanwhile, and what the
// context and the settings INI file hold is kept. Store writes the context's settings into
// the store (the INI items first) and then its device mode as the printer's; when a step
// fails it puts back what it wrote and says whether that worked. A change that ends without
// being stored leaves the settings INI file as it found it.
class WholeSettingsStore {
public:
    explicit WholeSettingsStore(SettingsContext* ctx);
    ~WholeSettingsStore();
    WholeSettingsStore(const WholeSettingsStore&) = delete;
    WholeSettingsStore& operator=(const WholeSettingsStore&) = delete;
    // 0 when stored; else 1 after saying (each line begun with `who`) what failed and what the
    // store holds.
    int Store(HANDLE printer, const char* who);

private:
    struct Kept;
    std::unique_ptr<Kept> kept_;
};
// Why a settings file on the host cannot be read by `qsvl settings --load`, in its words
// (`shown` names the file): not a regular file, over its limit, not 8-bit text. Empty when
// it can be read.
// A settings file as `settings` and `presets` name it: a Windows path inside the machine root
// ("C:\\..."), or a host path. `host` is where it lives on the host; `windows` its Windows path
// when it is a file of the machine root (empty outside it); `problem` says why the name is none
// of these (a drive the root does not have, a path that cannot be mapped).
struct SettingsFilePath {
    std::string host;
    std::string windows;
    std::string problem;
};
SettingsFilePath ResolveSettingsFile(const std::string& given);

std::string SettingsFileUnreadable(const std::string& hostPath, const std::string& shown);
// Why the preset file at the Windows path `path` (named `shown`) cannot be applied whole to
// the printer, in the words of `qsvl settings --load`: missing, unreadable, a header of
// another printer (line and key), or cut short (its section lacks settings that a preset of
// this model's version holds). Empty when it can; a file of an older version gets the note of
// what it lacks. With `trial` the file is loaded as a preset first and the context put back
// afterwards (the check of an entry before it is listed); without, the context holds the
// preset just loaded.
std::string PresetFileFault(HANDLE printer, SettingsContext* ctx, LPCWSTR path, const std::string& shown, bool trial);
int RunBidi(const Args& args);
int RunCaps(const Args& args);
int RunApi(const Args& args);
// The user-interface driver's device capabilities and device-mode conversion.
int RunDevcaps(const Args& args);
int RunConvert(const Args& args);
int RunUi(const Args& args);
int RunUser(const Args& args);
