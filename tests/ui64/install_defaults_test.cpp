// Installation default settings files: the copy of the driver's installation files (kept
// inside the folders their names give), the quality-set installer's flags, the reads of
// "DefaultVst", the version test of the per-printer INI, the driver's own default file and
// the installation default file with its one-shot bookkeeping.
#include "setup/install_defaults.h"

#include <gtest/gtest.h>

#include <platform/control.h>
#include <platform/windows.h>

#include <string>
#include <vector>

#include "entry/ui_context.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "setup/setup.h"
#include "setup/system_ini.h"
#include "store/context_paths.h"
#include "store/host.h"
#include "store/settings_files.h"
#include "store/store_model.h"
#include "table_ids.h"
#include "ui_fixture.h"
#include "ui_printer_fixture.h"

namespace {

// The tests spell this name out again as the section header "[Install Copier]" in the INI files
// they write, so the two have to change together.
constexpr char16_t kInstallPrinter[] = u"Install Copier";

// Gives each test one installed printer, a context on it, and the folder and section names the
// expectations are built from. The tests write real files and read them back with the profile
// functions, so a result is judged by what is on disk, in printer data or in the context's items.
class InstallDefaultsTest : public UiEntryPrinterTest {
protected:
    // The context must exist before the language section is asked for, as that call takes it. A
    // failed assertion here leaves the strings empty, but then GoogleTest skips the test body.
    void SetUp() override {
        UiEntryPrinterTest::SetUp();
        Install(kInstallPrinter);
        printer_ = Open(kInstallPrinter);
        ctx_ = UiCreateContext(printer_, printer_, nullptr, 1 | kCreateNoMutex | kCreateSkipAdminTest, kUiKindEntry);
        ASSERT_NE(ctx_, nullptr);
        language_ = StoGetLangSection(ctx_);
        WCHAR path[MAX_PATH] = {};
        GetSystemDirectoryW(path, MAX_PATH);
        system_ = path;
        GetWindowsDirectoryW(path, MAX_PATH);
        windows_ = path;
        systemIni_ = system_ + u"\\QSVL.ini";
    }
    // Runs even when SetUp stopped at a failed assertion, hence the null tests. The context goes
    // before the printer handle it was created on, and the base fixture goes last.
    void TearDown() override {
        if (ctx_ != nullptr) UiReleaseContextMode(ctx_, 1);
        if (printer_ != nullptr) ClosePrinter(printer_);
        UiEntryPrinterTest::TearDown();
    }
    // Casts each UTF-16 unit to one char, so it is right only for ASCII text such as the paths and
    // section names used here.
    static std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }
    // True for a folder as well as for a file.
    static bool Exists(const std::u16string& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
    static std::u16string Key(const std::u16string& file, const std::u16string& section, const char16_t* key) {
        WCHAR value[MAX_PATH] = {};
        GetPrivateProfileStringW(section.c_str(), key, u"<none>", value, MAX_PATH, file.c_str());
        return value;
    }
    // Sets only the last-write time, leaving creation and access times alone. The argument is the
    // high half of the FILETIME, where one step is 2^32 units of 100 ns, about seven minutes, so
    // the values used below are clearly apart.
    static void SetTime(const std::u16string& path, DWORD high) {
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        const FILETIME t{0, high};
        ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &t));
        CloseHandle(h);
    }
    void TerminalServer(bool on) { UseTerminalServer(on); }
    // Joins the two parts as they are and adds no separator.
    std::u16string Driver(const char16_t* name) const { return std::u16string(kDriverDirectory) + name; }
    // A settings file whose language section holds the lines.
    std::string LanguageFile(const std::string& lines) const { return "[" + Narrow(language_) + "]\r\n" + lines; }

    HANDLE printer_ = nullptr;
    SettingsContext* ctx_ = nullptr;
    // The two folders are kept without a trailing backslash, so a test adds its own before a file
    // name. The language section is used wide for the profile calls and narrowed for file
    // contents.
    std::u16string language_, system_, windows_, systemIni_;
};

// Each "Installfiles%u" name: where it lands, or that it lands nowhere.
TEST_F(InstallDefaultsTest, InstallationFilesLandOnlyInsideTheFoldersTheirNamesGive) {
    // Puts a source in place for every name that is to be refused, so a refusal comes from the
    // name and not from an absent source. Only missing.dll is left without one.
    for (const char16_t* name : {u"a.dll", u"b.dll", u"c.dll", u"d.dll", u"e.dll", u"f.dll", u"g.dll", u"h.dll"})
        ASSERT_TRUE(WriteRootFile(Driver(name), "driver copy"));
    const std::u16string ini = u"C:\\Models\\install.ini";
    ASSERT_TRUE(WriteRootFile(ini, "[files]\r\nNumInstallfiles=9\r\n"
                                   "Installfiles1=%sysdir%\\a.dll\r\n"
                                   "Installfiles2=b.dll\r\n"
                                   "Installfiles3=%windir%\\c.dll\r\n"
                                   "Installfiles4=..\\d.dll\r\n"
                                   "Installfiles5=%windir%\\..\\..\\e.dll\r\n"
                                   "Installfiles6=D:\\f.dll\r\n"
                                   "Installfiles7=%sysdir%\\sub\\..\\..\\g.dll\r\n"
                                   "Installfiles8=\r\n"
                                   "Installfiles9=%sysdir%\\missing.dll\r\n"));
    // Entry 7 climbs out through this folder, so it has to exist; one left from before is accepted
    // too.
    ASSERT_TRUE(CreateDirectoryW(u"C:\\Windows\\System32\\sub", nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    // The answer is TRUE although some entries are refused and one has no source, so it does not
    // tell which files were copied. Only the table below does.
    EXPECT_TRUE(UiCopyInstallFiles(ini.c_str(), u"files", ctx_));
    // The folder above the system folder, where "..\d.dll" lands: a name without a placeholder
    // starts from the system folder, as b.dll shows.
    const std::u16string parent = system_.substr(0, system_.rfind(u'\\'));
    struct Case {
        std::u16string path;
        bool copied;
    };
    // With C:\Windows as the Windows folder, entry 5 would resolve to C:\e.dll and entry 7 to
    // C:\Windows\g.dll, each outside the folder its placeholder gives, and neither may appear. For
    // g.dll the system folder is checked as well, so a copy that merely dropped the climbing part
    // would be noticed.
    const Case cases[] = {
        {system_ + u"\\a.dll", true},   {system_ + u"\\b.dll", true},    {windows_ + u"\\c.dll", true},
        {parent + u"\\d.dll", true},    {u"C:\\e.dll", false},           {u"D:\\f.dll", false},
        {system_ + u"\\g.dll", false},  {u"C:\\Windows\\g.dll", false},  {system_ + u"\\missing.dll", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Exists(c.path), c.copied) << Narrow(c.path);
    // A missing count copies nothing and still answers 1.
    ASSERT_TRUE(WriteRootFile(ini, "[files]\r\nInstallfiles1=%sysdir%\\h.dll\r\n"));
    EXPECT_TRUE(UiCopyInstallFiles(ini.c_str(), u"files", ctx_));
    // The source h.dll has been in the driver folder since the start, so only the absent count
    // keeps it from being copied.
    EXPECT_FALSE(Exists(system_ + u"\\h.dll"));
}

// Both driver copies carry the time 0x01D00010. The installed old.dll at 0x01D00001 is older and
// gets replaced, while new.dll at 0x01D00020 is newer and stays; the text in each file tells which
// copy survived.
TEST_F(InstallDefaultsTest, InstallationFilesReplaceOnlyOlderCopies) {
    const std::u16string ini = u"C:\\Models\\install.ini";
    ASSERT_TRUE(WriteRootFile(ini, "[files]\r\nNumInstallfiles=2\r\nInstallfiles1=%sysdir%\\old.dll\r\n"
                                   "Installfiles2=%sysdir%\\new.dll\r\n"));
    for (const char16_t* name : {u"old.dll", u"new.dll"}) {
        ASSERT_TRUE(WriteRootFile(Driver(name), "driver copy"));
        SetTime(Driver(name), 0x01D00010);
        ASSERT_TRUE(WriteRootFile(system_ + u"\\" + name, "installed copy"));
    }
    // The times are set after the contents are written, because writing would move the last-write
    // time to the present.
    SetTime(system_ + u"\\old.dll", 0x01D00001);
    SetTime(system_ + u"\\new.dll", 0x01D00020);
    EXPECT_TRUE(UiCopyInstallFiles(ini.c_str(), u"files", ctx_));
    EXPECT_EQ(ReadRootFile(system_ + u"\\old.dll"), std::optional<std::string>("driver copy"));
    EXPECT_EQ(ReadRootFile(system_ + u"\\new.dll"), std::optional<std::string>("installed copy"));
}

// The quality-set installer with the flags of an installation run and of an upgrade.
TEST_F(InstallDefaultsTest, QualitySetInstallerPutsFilesInPlaceAndReportsWhatItCouldNot) {
    const std::string qualityFile = LanguageFile("VstVersion=322\r\nqualityname=Fine\r\n");
    ASSERT_TRUE(WriteRootFile(Driver(u"fine.vsq"), qualityFile));
    const std::u16string def = u"C:\\Models\\defaults.vsb";
    // Receives the path of the printer's own copy of fine.vsq. Every row checks this one path,
    // including the rows that list another name.
    WCHAR own[MAX_PATH] = {};
    {
        WCHAR listed[MAX_PATH] = {};
        // Copies the characters without a terminator; the zero-filled array supplies it.
        std::char_traits<char16_t>::copy(listed, Driver(u"fine.vsq").c_str(), Driver(u"fine.vsq").size());
        ASSERT_TRUE(StoMakeReadOnlyListPath(own, listed, MAX_PATH, ctx_));
    }
    // ownKept says whether the own file still has the bytes of ownBefore, and counts only where
    // ownAfter is true. doneMark is the expected state of "DrvInstQualityDone" in the defaults
    // file.
    struct Case {
        const char* what;
        std::string listed;
        DWORD flags;
        std::optional<std::string> ownBefore;
        BOOL answer;
        bool ownAfter;
        bool ownKept;
        bool doneMark;
    };
    // The done mark is expected only where the installation-run flag is given and the call
    // succeeds: rows one and six have both, row two has the flag but fails. Rows three and four
    // differ only in the keep flag, so that flag alone decides whether "own copy" survives.
    const Case cases[] = {
        {"installation run makes the own file", "fine.vsq", kQualityPutInPlace | kQualityInstallRun, std::nullopt, TRUE,
         true, false, true},
        {"a listed file the driver folder lacks is not installed", "lost.vsq", kQualityPutInPlace | kQualityInstallRun,
         std::nullopt, FALSE, false, false, false},
        {"an upgrade keeps an existing own file", "fine.vsq", kQualityPutInPlace | kQualityKeepOwn, "own copy", TRUE,
         true, true, false},
        {"without the keep flag the own file is converted again", "fine.vsq", kQualityPutInPlace, "own copy", TRUE,
         true, false, false},
        {"the delete flag removes the own file", "fine.vsq", kQualityPutInPlace | kQualityDeleteOwn, std::nullopt,
         TRUE, false, false, false},
        {"a name without an extension is skipped", "noextension", kQualityPutInPlace | kQualityInstallRun,
         std::nullopt, TRUE, false, false, true},
    };
    for (const Case& c : cases) {
        // Removes what the row before left, so that each row starts from its own ownBefore. The
        // call simply fails when there is no such file.
        DeleteFileW(own);
        if (c.ownBefore) ASSERT_TRUE(WriteRootFile(own, *c.ownBefore));
        // Writing the defaults file afresh also drops a done mark set by an earlier row, which
        // would otherwise be taken for this row's.
        ASSERT_TRUE(WriteRootFile(def, LanguageFile("NumDefqualityfiles=1\r\nDefqualityfiles1=" + c.listed + "\r\n")));
        EXPECT_EQ(UiInstallDefaultQualitySets(def.c_str(), language_.c_str(), c.flags, ctx_), c.answer) << c.what;
        EXPECT_EQ(Exists(own), c.ownAfter) << c.what;
        // Compares two optionals: where no own file existed before, a file that now exists is
        // unequal to the empty optional and counts as not kept.
        if (c.ownAfter) EXPECT_EQ(ReadRootFile(own) == c.ownBefore, c.ownKept) << c.what;
        EXPECT_EQ(Key(def, language_, u"DrvInstQualityDone") == u"1", c.doneMark) << c.what;
    }
    // No list, or an empty one: nothing to do, done.
    ASSERT_TRUE(WriteRootFile(def, LanguageFile("Other=1\r\n")));
    EXPECT_TRUE(UiInstallDefaultQualitySets(def.c_str(), language_.c_str(), kQualityPutInPlace, ctx_));
    ASSERT_TRUE(WriteRootFile(def, LanguageFile("NumDefqualityfiles=0\r\n")));
    EXPECT_TRUE(UiInstallDefaultQualitySets(def.c_str(), language_.c_str(), kQualityPutInPlace, ctx_));
}

TEST_F(InstallDefaultsTest, DriverIniVersionIsStaleOutsideTheSettingsFileFamily) {
    const std::u16string ini = u"C:\\Models\\QXDRV.ini";
    struct Case {
        const char* version;
        BOOL stale;
        DWORD missing;
    };
    // 321, 322 and 399 are accepted while 210, 400 and text are stale, so an exact match with one
    // version is not required. The null row writes a language section without "VstVersion", which
    // is stale too but is the only row that reports a missing version.
    const Case cases[] = {{nullptr, TRUE, 1}, {"322", FALSE, 0}, {"321", FALSE, 0}, {"399", FALSE, 0},
                          {"210", TRUE, 0},   {"400", TRUE, 0},  {"junk", TRUE, 0}};
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteRootFile(ini, c.version ? LanguageFile(std::string("VstVersion=") + c.version + "\r\n")
                                                 : LanguageFile("Other=1\r\n")));
        // Starts at a value that is neither expected answer, so the call has to write 0 or 1
        // itself in every row.
        DWORD missing = 99;
        EXPECT_EQ(UiIsDriverIniVersionStale(ini.c_str(), nullptr, &missing, ctx_), c.stale)
            << (c.version ? c.version : "missing");
        EXPECT_EQ(missing, c.missing) << (c.version ? c.version : "missing");
    }
}

TEST_F(InstallDefaultsTest, DefaultVstIsReadFromTheModelAndThePrinterSection) {
    const std::u16string model = CfgGetModelDataPath(ctx_);
    // The test is about to overwrite this file, so it first makes sure that the path is a full one
    // with a drive letter.
    ASSERT_EQ(model[1], u':');
    // The leading '?' shows that a failed read empties the buffer and does not just leave it as it
    // was.
    WCHAR name[MAX_PATH] = {u'?'};
    ASSERT_TRUE(WriteRootFile(model, LanguageFile("Other=1\r\n")));
    EXPECT_FALSE(UiReadModelDefaultVst(name, ctx_));
    EXPECT_EQ(name[0], 0);
    ASSERT_TRUE(WriteRootFile(model, LanguageFile("DefaultVst=model.vsb\r\n")));
    EXPECT_TRUE(UiReadModelDefaultVst(name, ctx_));
    EXPECT_EQ(std::u16string(name), u"model.vsb");
    const std::u16string ini = CfgGetIniPath(ctx_);
    // Here the key sits in the section named after the printer, not in the language section as in
    // the model file. A full path in the value comes back unchanged.
    ASSERT_TRUE(WriteRootFile(ini, "[Install Copier]\r\nDefaultVst=C:\\Defaults\\mine.vst\r\n"));
    EXPECT_TRUE(UiReadPrinterDefaultVst(name, ctx_));
    EXPECT_EQ(std::u16string(name), u"C:\\Defaults\\mine.vst");
}

// The driver's own default file must be a "vsb" file that exists; the machine-wide INI's
// one-shot keys of the printer go in every case.
TEST_F(InstallDefaultsTest, DriverDefaultFileNeedsItsOwnExtension) {
    const std::u16string model = CfgGetModelDataPath(ctx_);
    struct Case {
        const char* what;
        const char* named;
        const char16_t* file;
        // The value the item must have after the call. It is the only sign of the file being
        // applied, since the call answers TRUE in every row.
        ULONG_PTR batchInst;
    };
    // The vst file is really written, so only its extension can rule it out; missing.vsb has the
    // right extension but no file behind it.
    const Case cases[] = {
        {"a vsb file is applied", "defaults.vsb", u"defaults.vsb", 1},
        {"the extension in another case", "DEFAULTS.VSB", u"DEFAULTS.VSB", 1},
        {"a vst file is not", "defaults.vst", u"defaults.vst", 0},
        {"a missing file is not", "missing.vsb", nullptr, 0},
        {"no name", nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteRootFile(model, c.named ? LanguageFile(std::string("DefaultVst=") + c.named + "\r\n")
                                                 : LanguageFile("Other=1\r\n")));
        if (c.file) ASSERT_TRUE(WriteRootFile(Driver(c.file), LanguageFile("Other=1\r\n")));
        ASSERT_TRUE(WriteRootFile(systemIni_, "[Install Copier]\r\nDefaultVstName=x.vst\r\nBatchInstallDone=1\r\nKeep=1\r\n"));
        // Cleared for each row, or the 1 from a row that applied its file would carry over.
        CfgSetItemValue(ctx_, Item::zdmBatchInst, 0);
        EXPECT_TRUE(UiApplyDriverDefaultFile(0, kSetupTypeInstall, ctx_)) << c.what;
        EXPECT_EQ(CfgGetItemValue(ctx_, Item::zdmBatchInst), c.batchInst) << c.what;
        EXPECT_EQ(Key(systemIni_, kInstallPrinter, u"DefaultVstName"), u"<none>") << c.what;
        EXPECT_EQ(Key(systemIni_, kInstallPrinter, u"BatchInstallDone"), u"<none>") << c.what;
        // The unrelated key must survive, which shows that the two one-shot keys are removed
        // singly and not with their whole section.
        EXPECT_EQ(Key(systemIni_, kInstallPrinter, u"Keep"), u"1") << c.what;
        // The first two names differ only in case, so a file left behind could stand in for the
        // next row's.
        if (c.file) DeleteFileW(Driver(c.file).c_str());
    }
    // Without a machine-wide installation INI none is created.
    ASSERT_TRUE(DeleteFileW(systemIni_.c_str()));
    EXPECT_TRUE(UiApplyDriverDefaultFile(0, kSetupTypeInstall, ctx_));
    EXPECT_FALSE(Exists(systemIni_));
}

// The installation default file: entered on installation data, or on a terminal-server
// upgrade of a batch installation; otherwise nothing at all is written.
TEST_F(InstallDefaultsTest, InstallationDefaultFileIsEnteredOnlyWithInstallationData) {
    // The file exists, but no "DefaultVst" in this test names it, so the calls below differ only
    // in the conditions for entering.
    ASSERT_TRUE(WriteRootFile(Driver(u"install.vst"), LanguageFile("wdmCustomFunc1=1\r\n")));
    // No installation data, only the batch mark: not entered outside a terminal-server upgrade.
    const std::string batchOnly = "[Install Copier]\r\nBatchInstallDone=1\r\n";
    ASSERT_TRUE(WriteRootFile(systemIni_, batchOnly));
    EXPECT_FALSE(UiApplyInstallDefaultFile(0, ctx_, FALSE));
    // Compares the whole file and not single keys, so any write to it would show.
    EXPECT_EQ(ReadRootFile(systemIni_), std::optional<std::string>(batchOnly));
    // A terminal server alone is not enough: the next call passes FALSE for the upgrade and still
    // leaves the file untouched. Only with TRUE as well is the installation entered.
    TerminalServer(true);
    EXPECT_FALSE(UiApplyInstallDefaultFile(0, ctx_, FALSE));
    EXPECT_EQ(ReadRootFile(systemIni_), std::optional<std::string>(batchOnly));
    // Entered by the upgrade on a terminal server, where the file comes from the printer's own
    // "DefaultVst" (none here): nothing applied, the installation recorded as done.
    EXPECT_FALSE(UiApplyInstallDefaultFile(0, ctx_, TRUE));
    EXPECT_EQ(Key(systemIni_, kInstallPrinter, u"DefaultVst"), u"<none>");
    EXPECT_EQ(Key(systemIni_, kInstallPrinter, u"DefaultVstName"), u"");
    EXPECT_EQ(Key(systemIni_, kInstallPrinter, u"BatchInstallDone"), u"1");
    // Only non-fatal checks stand between the two switches, so this reset is reached even when one
    // of them fails.
    TerminalServer(false);
}

// Once entered, a good file and a broken one both end the installation: "DefaultVst" is
// consumed and "BatchInstallDone" written to the machine-wide INI, the printer's settings INI
// and printer data, so that no set-up tries the file again. Only a good file is applied and
// recorded as the printer's; a broken one is reported and leaves the settings as they were.
TEST_F(InstallDefaultsTest, InstallationDefaultFileIsConsumedWhetherOrNotItApplies) {
    // The two files have the same contents, so good.vstx can be turned down only for its name.
    ASSERT_TRUE(WriteRootFile(Driver(u"good.vst"), LanguageFile("wdmCustomFunc1=1\r\n")));
    ASSERT_TRUE(WriteRootFile(Driver(u"good.vstx"), LanguageFile("wdmCustomFunc1=1\r\n")));
    struct Case {
        const char* what;
        const char16_t* named;
        bool applied;
    };
    const Case cases[] = {
        {"a good file", u"good.vst", true},
        {"a missing file", u"absent.vst", false},
        {"a name without a usable extension", u"good.vstx", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteRootFile(systemIni_, "[Install Copier]\r\nBatchInstallDone=1\r\nDefaultVst=" +
                                                  Narrow(c.named) + "\r\n"));
        const std::u16string printerIni = CfgGetIniPath(ctx_);
        // The rows share one printer, so the marks of the row before are deleted from its INI and
        // its printer data; a null value deletes the key. Without this a stale "1" would satisfy
        // the checks, and the "DefaultVst" of the good file would fail the rows after it.
        WritePrivateProfileStringW(kInstallPrinter, u"BatchInstallDone", nullptr, printerIni.c_str());
        WritePrivateProfileStringW(kInstallPrinter, u"DefaultVst", nullptr, printerIni.c_str());
        DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"BatchInstallDone"));
        CfgSetItemValue(ctx_, Item::wdmCustomFunc1, 0);

        // The capture encloses just the one call. Standard error has to stay empty in every row,
        // those whose file is not applied included.
        testing::internal::CaptureStderr();
        const BOOL applied = UiApplyInstallDefaultFile(0, ctx_, TRUE);
        const std::string reported = testing::internal::GetCapturedStderr();

        EXPECT_EQ(applied != FALSE, c.applied);
        EXPECT_EQ(CfgGetItemValue(ctx_, Item::wdmCustomFunc1), c.applied ? 1u : 0u);
        EXPECT_EQ(Key(systemIni_, kInstallPrinter, u"DefaultVst"), u"<none>");
        // The bare name from the INI is recorded as a full path in the driver folder, even when no
        // such file exists.
        EXPECT_EQ(Key(systemIni_, kInstallPrinter, u"DefaultVstName"), Driver(c.named));
        EXPECT_EQ(Key(systemIni_, kInstallPrinter, u"BatchInstallDone"), u"1");
        EXPECT_EQ(Key(printerIni, kInstallPrinter, u"BatchInstallDone"), u"1");
        DWORD done = 0, type = 0, needed = 0;
        // Printer data holds the mark as a number, while both INI files hold it as the text "1".
        // The buffer is exactly a DWORD, so a longer value would fail the status check.
        EXPECT_EQ(GetPrinterDataW(printer_, const_cast<LPWSTR>(u"BatchInstallDone"), &type,
                                  reinterpret_cast<BYTE*>(&done), sizeof done, &needed),
                  static_cast<DWORD>(ERROR_SUCCESS));
        EXPECT_EQ(done, 1u);
        // This key and the printer's own "DefaultVst" below are what tell an applied file from one
        // that was only consumed.
        EXPECT_EQ(Key(systemIni_, kInstallPrinter, u"DrvInstSet"), c.applied ? u"1" : u"<none>");
        EXPECT_EQ(Key(printerIni, kInstallPrinter, u"DefaultVst"), c.applied ? Driver(c.named) : u"<none>");
        EXPECT_EQ(reported, "") << "no diagnostic line";
    }
}

// A usable default file whose lists do not install (a listed quality set the driver folder
// lacks): the device mode returns to its state before the load, the custom sizes are not
// loaded and the job-control items not handed over, and the answer is 0; the file is still
// recorded as the printer's "DefaultVst", and the installation is still consumed.
TEST_F(InstallDefaultsTest, ADefaultFileWhoseListsFailLeavesTheSettingsAsTheyWere) {
    // A slot's section name is "FreeSize", the slot number and then the language section's name.
    // It has to follow the language lines in the file, because an INI section runs until the next
    // header.
    const std::string slot = "[FreeSize0" + Narrow(language_) + "]\r\nwdmFreeSizeName=Card\r\n";
    // The file is readable and holds a valid setting, so the load gets as far as its lists. There
    // lost.vsq, which is never written to the driver folder, makes it fail.
    ASSERT_TRUE(WriteRootFile(Driver(u"broken.vst"),
                              LanguageFile("wdmCustomFunc1=1\r\nNumDefqualityfiles=1\r\nDefqualityfiles1=lost.vsq\r\n"
                                           "FreeSizeCount=1\r\n") +
                                  slot));
    ASSERT_TRUE(WriteRootFile(systemIni_, "[Install Copier]\r\nBatchInstallDone=1\r\nDefaultVst=broken.vst\r\n"));
    CfgSetItemValue(ctx_, Item::wdmCustomFunc1, 0);
    ctx_->work->installAuthBits = kInstallAuthMode;
    // Taken after the item is cleared, so the copy is the exact state that has to come back.
    const std::vector<BYTE> before(ctx_->devmode, ctx_->devmode + kDevmodeSize);
    const std::u16string printerIni = CfgGetIniPath(ctx_);

    testing::internal::CaptureStderr();
    EXPECT_FALSE(UiApplyInstallDefaultFile(kQualityPutInPlace, ctx_, TRUE));
    const std::string reported = testing::internal::GetCapturedStderr();

    EXPECT_EQ(CfgGetItemValue(ctx_, Item::wdmCustomFunc1), 0u);
    // Comparing the whole device mode also catches a change left in a field that no item check
    // here looks at.
    EXPECT_EQ(std::vector<BYTE>(ctx_->devmode, ctx_->devmode + kDevmodeSize), before);
    // This is where the case differs from a missing file, which leaves "DefaultVst" unset in the
    // printer's INI. "DrvInstSet" stays absent in both.
    EXPECT_EQ(Key(printerIni, kInstallPrinter, u"DefaultVst"), Driver(u"broken.vst"));
    EXPECT_EQ(Key(printerIni, u"FreeSize0" + language_, u"wdmFreeSizeName"), u"<none>");
    EXPECT_EQ(Key(systemIni_, kInstallPrinter, u"DrvInstSet"), u"<none>");
    EXPECT_EQ(Key(systemIni_, kInstallPrinter, u"DefaultVst"), u"<none>");
    EXPECT_EQ(Key(systemIni_, kInstallPrinter, u"BatchInstallDone"), u"1");
    EXPECT_EQ(Key(printerIni, kInstallPrinter, u"BatchInstallDone"), u"1");
    EXPECT_EQ(reported, "") << "no diagnostic line";
}

// The user code a default file carries is handed on (and its settings written to printer
// data) only when it is a plain number.
TEST_F(InstallDefaultsTest, AUserCodeOfTheDefaultFileCountsOnlyWhenItIsANumber) {
    struct Case {
        const char* code;
        bool handedOn;
    };
    // The twelve-digit code is larger than a 32-bit number can hold (at most 4294967295) and still
    // counts, so the test is for digits and not for a value that fits. An empty code is not a
    // number.
    const Case cases[] = {{"1234", true}, {"12ab", false}, {"", false}, {"123456789012", true}};
    for (const Case& c : cases) {
        HANDLE h = Open(kInstallPrinter);
        // Deletes what an earlier row stored, so that finding "UserCodeUse" afterwards can only be
        // the work of this row's load.
        DeletePrinterDataW(h, const_cast<LPWSTR>(u"UserCodeUse"));
        ClosePrinter(h);
        ASSERT_TRUE(WriteRootFile(Driver(u"install.vst"), LanguageFile(std::string("zdmUserCode=") + c.code + "\r\n")));
        ASSERT_TRUE(WriteRootFile(systemIni_, "[Install Copier]\r\nBatchInstallDone=1\r\nDefaultVst=install.vst\r\n"));
        // Set to 1 as a marker: a code that is handed on turns the item to 0, and one that is
        // ignored leaves it.
        CfgSetItemValue(ctx_, Item::zdmPrintLog, 1);
        // The file counts as applied in every row; a code that is not a number is passed over
        // without failing the rest.
        ASSERT_TRUE(UiApplyInstallDefaultFile(0, ctx_, TRUE)) << c.code;
        EXPECT_EQ(CfgGetItemValue(ctx_, Item::zdmPrintLog), c.handedOn ? 0u : 1u) << c.code;
        h = Open(kInstallPrinter);
        DWORD type = 0, needed = 0;
        BYTE data[16] = {};
        // Only the status matters here, whether the value exists, and not what it holds.
        const DWORD status = GetPrinterDataW(h, const_cast<LPWSTR>(u"UserCodeUse"), &type, data, sizeof data, &needed);
        ClosePrinter(h);
        EXPECT_EQ(status == ERROR_SUCCESS, c.handedOn) << c.code;
    }
}

TEST_F(InstallDefaultsTest, CustomSizesOfADefaultFileGoIntoThePrintersSlots) {
    const std::u16string def = u"C:\\Models\\defaults.vsb";
    const std::string slot = "[FreeSize0" + Narrow(language_) + "]\r\nwdmFreeSizeName=Card\r\nwdmFreeSizeWidth=4800\r\n"
                             "wdmFreeSizeLength=7200\r\nwdmFreeSizeTray=0\r\nwdmFreeSizeOrient=1\r\n";
    // The count stands in the language section, while the size itself is in the section of its
    // slot.
    ASSERT_TRUE(WriteRootFile(def, LanguageFile("FreeSizeCount=1\r\n") + slot));
    EXPECT_TRUE(UiLoadFileFreeSizes(def.c_str(), language_.c_str(), ctx_));
    const std::u16string ini = CfgGetIniPath(ctx_);
    const std::u16string section = u"FreeSize0" + language_;
    EXPECT_EQ(Key(ini, section, u"wdmFreeSizeName"), u"Card");
    EXPECT_EQ(Key(ini, section, u"wdmFreeSizeWidth"), u"4800");
    // The printer's section name is the printer's again.
    EXPECT_EQ(std::u16string(CfgGetPrinterName(ctx_)), kInstallPrinter);
    // A count beyond the slots reads no more than the slots.
    ASSERT_TRUE(WriteRootFile(def, LanguageFile("FreeSizeCount=4000000000\r\n") + slot));
    EXPECT_TRUE(UiLoadFileFreeSizes(def.c_str(), language_.c_str(), ctx_));
}

}  // namespace
