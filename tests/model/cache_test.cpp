// The model image caches: the cache file beside the description file and the
// per-process ImageCache, as context creation uses them.
#include <gtest/gtest.h>

#include <platform/control.h>
#include <platform/windows.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "model/image_dump.h"
#include "model/image_serialize.h"
#include "model/node_queries.h"
#include "qsvl/context.h"
#include "session/image_cache.h"
#include "settings/cfg_alloc.h"
#include "store/host.h"
#include "machine_root.h"
#include "model/model_reader.h"

namespace {

// Checks how compiled model images are cached, on disk beside the description file and in memory
// within one process. Tests typically write a small model text below the machine root, get its
// image through a context or straight from the compiler, and compare the copies maximum or the raw
// bytes with what is expected. The fixture keeps printers, handles and contexts until teardown,
// and a test plays the next process by emptying the in-memory cache. Order matters: file times and
// the moment of emptying decide whether an image comes from memory, the cache file or a new
// compile.
constexpr WORD kTablesOnly = 4;

// The fourth number of NumericValue is the maximum, which serves as a fingerprint of the text an
// image came from: Model("7.60", 777) yields an image whose CopiesMax is 777.
std::string Model(const std::string& version, int maximum) {
    return "*FileVersion: " + version +
           "\n*OpenUI *QXD_IDC_PRESET_EDIT_COPIES: Numeric\n*NumericValue: \"3 1 1 " + std::to_string(maximum) +
           "\"\n*CloseUI\n";
}

// Maximum of the copies node of an image.
LONG CopiesMax(const ModelImage* image) {
    // Expects a relocated image, whose slots ImgPtr can follow. In an unrelocated block the slots
    // still hold offsets, which NextProcessReadsTheCacheFile reads with ImgU64. An image without
    // the node gives -1, which matches no maximum used here.
    const BYTE* node = ImgPtr(image, MdlNodeSlotOffset(12));
    return node ? ImgI32(ImgPtr(node, kNodeValues), kNumericMax) : -1;
}

// Gives a file a fixed age in whole seconds, so newer and older do not depend on how fast the test
// runs. A failed ASSERT leaves only this helper: the test is marked failed but carries on.
void SetMtime(const std::u16string& path, time_t seconds) {
    const std::string host = HostPathOf(path);
    struct timeval times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimes(host.c_str(), times), 0) << host;
}

// Handles and contexts are collected here rather than released by the tests, because a failed
// ASSERT returns from a test body early while TearDown still runs.
class ImageCacheTest : public MachineRootTest {
protected:
    void SetUp() override {
        StoResetHostState();
        StoInitLocks();
        // The tests share one process and mostly the same path, so an image kept from an earlier
        // test could otherwise be returned for a different model text.
        MdlFreeImageCache();
    }
    void TearDown() override {
        // Contexts go first, while the printer handles they were created with are still open and
        // the image cache is still filled. The locks are ended last, after everything that may use
        // them.
        for (SettingsContext* c : contexts) CfgReleaseContext(c, kReleaseDestroy);
        for (HANDLE h : handles) ClosePrinter(h);
        MdlFreeImageCache();
        StoTermLocks();
    }
    // The data file counts only on the first call for a printer name. Later calls open the printer
    // already installed and ignore the argument, so a test with two description files needs two
    // printer names.
    SettingsContext* Context(const std::u16string& dataFile, const std::u16string& printer = u"Office") {
        if (!added.count(printer)) {
            PlatPrinterSpec spec;
            spec.name = printer;
            spec.driver.name = u"QSVL Test Driver " + printer;
            spec.driver.driverPath = u"qsvlgr.dll";
            spec.driver.dataFile = dataFile;
            spec.driver.configFile = u"qsvlui.dll";
            // EXPECT is used throughout this helper because the ASSERT macros need a function that
            // returns void.
            EXPECT_TRUE(PlatAddPrinter(spec));
            added.insert(printer);
        }
        HANDLE h = nullptr;
        EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(printer.c_str()), &h, nullptr));
        handles.push_back(h);
        // The same handle is passed for both handle arguments. The tables-only flag contrasts with
        // the 0 that FullContextGetsItsImageAndResourceName passes to have the image attached to
        // the context.
        SettingsContext* ctx = CfgCreateContextEx(h, h, nullptr, kTablesOnly, kKindCapabilities, 0, nullptr);
        EXPECT_NE(ctx, nullptr);
        contexts.push_back(ctx);
        return ctx;
    }
    // A fresh process: the ImageCache is empty again.
    void NewProcess() { MdlFreeImageCache(); }

    std::set<std::u16string> added;
    std::vector<HANDLE> handles;
    std::vector<SettingsContext*> contexts;
};

const std::u16string kPath = u"C:\\Models\\QSVLTEST.PPD";
const std::u16string kCache = u"C:\\Models\\QSVLTEST.BCS";

TEST_F(ImageCacheTest, CacheFileNameReplacesOnlyTheFileNamesExtension) {
    struct Case {
        std::u16string path, cache;
    } cases[] = {
        {u"C:\\Models\\QSVLTEST.PPD", u"C:\\Models\\QSVLTEST.BCS"},
        {u"C:\\a.b\\MODEL", u"C:\\a.b\\MODEL.BCS"},
        {u"C:\\a.b\\MODEL.x.ppd", u"C:\\a.b\\MODEL.x.BCS"},
        {u"C:/dir.v2/m.ppd", u"C:/dir.v2/m.BCS"},
    };
    // The cases cover a dot in a directory name, which is no extension (a.b\MODEL gains .BCS), two
    // dots in the file name, where just the last part is replaced, and forward slashes as
    // separators.
    for (const Case& c : cases) {
        WCHAR out[264];
        ASSERT_TRUE(MdlCacheFileName(c.path.c_str(), out));
        EXPECT_EQ(std::u16string(out), c.cache) << U8(c.path);
    }
    WCHAR out[264];
    // The path has 3 + 262 = 265 characters and no extension, so it overflows the 264-character
    // buffer even before .BCS and the terminator are added. The call must report failure instead
    // of cutting the name.
    EXPECT_FALSE(MdlCacheFileName((u"C:\\" + std::u16string(262, u'a')).c_str(), out));
}

TEST_F(ImageCacheTest, SecondContextGetsTheSameImageAndTheCacheFileIsWritten) {
    ASSERT_TRUE(WriteRootFile(kPath, Model("7.60", 999)));
    SettingsContext* a = Context(kPath);
    const ModelImage* image = MdlLoadImage(a);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(CopiesMax(image), 999);
    // The same pointer, not just equal contents: the second context is served from memory.
    EXPECT_EQ(MdlLoadImage(Context(kPath)), image);
    // The cache file holds the unrelocated image byte for byte.
    auto bytes = ReadRootFile(kCache);
    ASSERT_TRUE(bytes.has_value());
    size_t size = 0;
    BYTE* fresh = MdlBuildImage(MdlCompileModelText(Model("7.60", 999)), &size);
    ASSERT_EQ(bytes->size(), size);
    // This comparison must come before the relocation below, which replaces the offsets in the
    // block, so the bytes would no longer match those in the file.
    EXPECT_EQ(std::memcmp(bytes->data(), fresh, size), 0);
    // Cache file -> reload -> relocate equals the fresh compile.
    EXPECT_EQ(MdlDumpImage(MdlRelocateImage(fresh)), MdlDumpImage(image));
    MdlFreeImage(reinterpret_cast<const ModelImage*>(fresh));
    // No temp file is left behind.
    auto leftover = ReadRootFile(kCache + u"." + U16(std::to_string(getpid())) + u".tmp");
    // The name checked is the cache path with the process id added: for process 123 it would be
    // QSVLTEST.BCS.123.tmp.
    EXPECT_FALSE(leftover.has_value());
}

TEST_F(ImageCacheTest, NextProcessReadsTheCacheFile) {
    ASSERT_TRUE(WriteRootFile(kPath, Model("7.60", 999)));
    // This load is needed for its side effect: it compiles the model and writes the cache file
    // that is altered next.
    ASSERT_NE(MdlLoadImage(Context(kPath)), nullptr);
    // Change the cache file's numeric maximum: a new process shows that it read the file.
    std::string bytes = *ReadRootFile(kCache);
    size_t size = 0;
    BYTE* fresh = MdlBuildImage(MdlCompileModelText(Model("7.60", 999)), &size);
    // In an unrelocated block references are offsets from its start. Slot 12 gives the offset of
    // the copies node, and that node's value field gives the offset of its numeric record. The
    // file holds the same bytes as a fresh build, so the offsets found here also apply to it.
    const size_t node = static_cast<size_t>(ImgU64(fresh, MdlNodeSlotOffset(12)));
    const size_t record = static_cast<size_t>(ImgU64(fresh, node + kNodeValues));
    CfgFreeBuffer(fresh);
    ImgPutU32(bytes.data(), record + kNumericMax, 500);
    ASSERT_TRUE(WriteRootFile(kCache, bytes));
    NewProcess();
    // The description file still says 999, so 500 can come only from the altered cache file.
    EXPECT_EQ(CopiesMax(MdlLoadImage(Context(kPath))), 500);
    // The unrelocated reader gives the same file's image as the loader's one walk.
    BYTE* block = MdlReadCacheFile(kPath.c_str());
    ASSERT_NE(block, nullptr);
    const ModelImage* read = MdlRelocateImage(block);
    const ModelImage* loaded = MdlLoadCacheFile(kPath.c_str());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(MdlDumpImage(read), MdlDumpImage(loaded));
    // Both images were read directly, not through MdlLoadImage, so the test owns them and frees
    // each one.
    MdlFreeImage(read);
    MdlFreeImage(loaded);
}

TEST_F(ImageCacheTest, OutdatedOrDamagedCacheFilesAreCompiledAfreshAndRewritten) {
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        bool touchModel;
    };
    // Each damage edits a copy of a good cache file. Offset 32 holds the file's size, as the check
    // after the reload confirms. Offset 40 holds a reference: 1 << 30 points far past the end,
    // while 8 stays within the file but lands in the header, so a plain upper bound would not
    // catch it.
    const std::vector<Case> cases = {
        {"description file newer", [](std::string&) {}, true},
        {"truncated", [](std::string& b) { b.resize(b.size() - 5); }, false},
        {"header only", [](std::string& b) { b.resize(15944); }, false},
        {"size field wrong", [](std::string& b) { ImgPutU32(b.data(), 32, 20000); }, false},
        {"version differs", [](std::string& b) { b[2] = '9'; }, false},
        {"reference out of range", [](std::string& b) { ImgPutU64(b.data(), 40, 1u << 30); }, false},
        {"node list into the header", [](std::string& b) { ImgPutU64(b.data(), 40, 8); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the file rewritten by the previous case would be newer than the model's
        // time of 1000000 and would be loaded, so the first load would not start from a compile.
        MdlDeleteCacheFile(kPath.c_str());
        ASSERT_TRUE(WriteRootFile(kPath, Model("7.60", 999)));
        SetMtime(kPath, 1000000);
        NewProcess();
        ASSERT_NE(MdlLoadImage(Context(kPath)), nullptr);
        std::string bytes = *ReadRootFile(kCache);
        const std::string good = bytes;
        c.damage(bytes);
        ASSERT_TRUE(WriteRootFile(kCache, bytes));
        // Newer than the description file's 1000000, so age gives no reason to reject the file and
        // the damage alone has to be noticed.
        SetMtime(kCache, 2000000);
        if (c.touchModel) {
            // A new description file, newer than the cache file.
            ASSERT_TRUE(WriteRootFile(kPath, Model("7.60", 777)));
            SetMtime(kPath, 3000000);
        }
        NewProcess();
        const ModelImage* image = MdlLoadImage(Context(kPath));
        ASSERT_NE(image, nullptr);
        // A stale file would still give 999 in the touched case, so 777 proves a new compile. In
        // the other cases the maximum is 999 either way, and the checks of the rewritten file
        // below carry the proof.
        EXPECT_EQ(CopiesMax(image), c.touchModel ? 777 : 999);
        // The cache file was rewritten whole.
        auto now = ReadRootFile(kCache);
        ASSERT_TRUE(now.has_value());
        EXPECT_EQ(ImgU32(now->data(), 32), now->size());
        EXPECT_TRUE(MdlCheckImage(reinterpret_cast<const BYTE*>(now->data()), now->size()));
        // An unchanged description file compiles to the same bytes again. The touched case is left
        // out because its new text has another maximum.
        if (!c.touchModel) EXPECT_TRUE(*now == good) << "rewritten as compiled";
    }
}

TEST_F(ImageCacheTest, VersionMismatchUsesTheImageButWritesNoCacheFile) {
    // 7.60 is the version that agrees with the test driver; 7.61 stands for a model file of
    // another version.
    ASSERT_TRUE(WriteRootFile(kPath, Model("7.61", 999)));
    const ModelImage* image = MdlLoadImage(Context(kPath));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(CopiesMax(image), 999);
    EXPECT_FALSE(ReadRootFile(kCache).has_value());
    // A cache file left by another version is deleted and not replaced.
    ASSERT_TRUE(WriteRootFile(kPath, Model("7.60", 999)));
    NewProcess();
    ASSERT_NE(MdlLoadImage(Context(kPath)), nullptr);
    // Confirms that there is a cache file to delete; otherwise the final check would hold without
    // any deletion.
    ASSERT_TRUE(ReadRootFile(kCache).has_value());
    ASSERT_TRUE(WriteRootFile(kPath, Model("7.61", 999)));
    SetMtime(kPath, 1000);  // older than the cache file: only the versions disagree
    NewProcess();
    ASSERT_NE(MdlLoadImage(Context(kPath)), nullptr);
    EXPECT_FALSE(ReadRootFile(kCache).has_value());
}

// The cache, not the serialiser, decides whether a compile leaves a cache file: only when
// asked to, and for a context only when its driver version equals the image's FileVersion.
TEST_F(ImageCacheTest, CompileWritesTheCacheFileOnlyWhenAskedAndTheVersionsAgree) {
    struct Case {
        const char* name;
        const char* version;
        bool withContext;
        BOOL write;
        bool written;
    } cases[] = {
        {"not asked", "7.60", false, FALSE, false},
        {"asked, no context", "7.61", false, TRUE, true},
        {"asked, context of the same version", "7.60", true, TRUE, true},
        {"asked, context of another version", "7.61", true, TRUE, false},
        {"context, not asked", "7.60", true, FALSE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MdlDeleteCacheFile(kPath.c_str());
        ASSERT_TRUE(WriteRootFile(kPath, Model(c.version, 999)));
        // The context is created after the old cache file is deleted. The case that has a context
        // but does not ask for a file relies on a tables-only context leaving none by itself.
        SettingsContext* ctx = c.withContext ? Context(kPath) : nullptr;
        const ModelImage* image = MdlCompileImage(ctx, kPath.c_str(), c.write);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(CopiesMax(image), 999);
        // An image from MdlCompileImage belongs to the caller, whereas those from MdlLoadImage
        // stay in the ImageCache and are not freed by the tests.
        MdlFreeImage(image);
        auto bytes = ReadRootFile(kCache);
        ASSERT_EQ(bytes.has_value(), c.written);
        if (!c.written) continue;
        // The file holds the serialiser's bytes unchanged.
        size_t size = 0;
        BYTE* fresh = MdlBuildImage(MdlCompileModelText(Model(c.version, 999)), &size);
        ASSERT_EQ(bytes->size(), size);
        EXPECT_EQ(std::memcmp(bytes->data(), fresh, size), 0);
        CfgFreeBuffer(fresh);
    }
}

TEST_F(ImageCacheTest, CacheFileWantedComparesTheDriverVersionWithoutCase) {
    ASSERT_TRUE(WriteRootFile(kPath, Model("7.60", 999)));
    SettingsContext* ctx = Context(kPath);
    // The driver version to compare with comes from the context, so the record must be there
    // before the cases mean anything.
    ASSERT_NE(ctx->modelRecord, nullptr);
    struct Case {
        // Versions are compared as text, not as numbers: 7.6 and 7.600 equal 7.60 in value, yet
        // neither is accepted.
        const char* version;
        bool wanted;
    } cases[] = {{"7.60", true}, {"7.6", false}, {"7.600", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        size_t size = 0;
        BYTE* block = MdlBuildImage(MdlCompileModelText(Model(c.version, 999)), &size);
        ASSERT_NE(block, nullptr);
        const auto* unrelocated = reinterpret_cast<const ModelImage*>(block);
        EXPECT_EQ(MdlCacheFileWanted(ctx, unrelocated), c.wanted);
        // Without a context there is no driver version to disagree with, so the answer is yes for
        // every version in the table. An image is still required, as the null image after the loop
        // shows.
        EXPECT_TRUE(MdlCacheFileWanted(nullptr, unrelocated));
        CfgFreeBuffer(block);
    }
    EXPECT_FALSE(MdlCacheFileWanted(ctx, nullptr));
}

TEST_F(ImageCacheTest, FilesWhoseNamesEndAlikeNeverShareAnImage) {
    const std::u16string one = u"C:\\Drivers\\One\\QSVLTEST.PPD";
    const std::u16string two = u"C:\\Drivers\\Two\\QSVLTEST.PPD";
    ASSERT_TRUE(WriteRootFile(one, Model("7.60", 111)));
    ASSERT_TRUE(WriteRootFile(two, Model("7.60", 222)));
    // Separate printer names are needed, since Context would otherwise reuse the first printer and
    // its data file. The two paths differ only in a middle directory, so a cache key built from
    // the end of the path would mix them up.
    const ModelImage* a = MdlLoadImage(Context(one, u"One"));
    const ModelImage* b = MdlLoadImage(Context(two, u"Two"));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(CopiesMax(a), 111);
    EXPECT_EQ(CopiesMax(b), 222);
    // Short names are cached too.
    const std::u16string shortName = u"C:\\M\\A.PPD";
    ASSERT_TRUE(WriteRootFile(shortName, Model("7.60", 5)));
    const ModelImage* s = MdlLoadImage(Context(shortName, u"Short"));
    EXPECT_EQ(MdlLoadImage(Context(shortName, u"Short")), s);
}

TEST_F(ImageCacheTest, MissingDescriptionFileGivesNoImageAndNothingIsCached) {
    EXPECT_EQ(MdlLoadImage(Context(u"C:\\Models\\NONE.PPD")), nullptr);
    ASSERT_TRUE(WriteRootFile(u"C:\\Models\\NONE.PPD", Model("7.60", 3)));
    // NewProcess is not called in between, so a failure remembered by the ImageCache would show up
    // here as null.
    EXPECT_NE(MdlLoadImage(Context(u"C:\\Models\\NONE.PPD")), nullptr) << "the next context tries again";
}

TEST_F(ImageCacheTest, FullContextGetsItsImageAndResourceName) {
    // "*FileVersion: 7.60" and its newline are 19 characters; substr(19) drops them so that the
    // version is not given twice once the resource name is put in front.
    ASSERT_TRUE(WriteRootFile(kPath, "*FileVersion: 7.60\n*UIResDLLName: \"QXRES.DLL\"\n" + Model("7.60", 9).substr(19)));
    Context(kPath);  // installs the printer
    HANDLE h = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office"), &h, nullptr));
    handles.push_back(h);
    SettingsContext* ctx = CfgCreateContextEx(h, h, nullptr, 0, kKindCapabilities, 0, nullptr);
    ASSERT_NE(ctx, nullptr);
    contexts.push_back(ctx);
    // The test never calls MdlLoadImage here: creating a context with flags 0 has already attached
    // the image.
    ASSERT_NE(ctx->modelImage, nullptr);
    EXPECT_EQ(std::u16string(MdlGetResourceLibraryName(ctx->modelImage)), u"QXRES.DLL");
    EXPECT_EQ(std::u16string(MdlGetUiResDllName(ctx)), u"QXRES.DLL");
}

// Two processes writing one cache file at once: every reader sees a whole file.
TEST_F(ImageCacheTest, TwoProcessesRacingForTheCacheFileLeaveAWholeFile) {
    ASSERT_TRUE(WriteRootFile(kPath, Model("7.60", 999)));
    size_t sizeA = 0, sizeB = 0;
    BYTE* a = MdlBuildImage(MdlCompileModelText(Model("7.60", 999)), &sizeA);
    // A larger image for the other process, so a mixed file would be detected.
    std::string big = Model("7.60", 999) + "*CommandString 1: \"" + std::string(3000, 'x') + "\"\n";
    BYTE* b = MdlBuildImage(MdlCompileModelText(big), &sizeB);
    // Different sizes let a reader tell whose file it sees, and a file of one size with the
    // other's contents fails the byte comparison.
    ASSERT_NE(sizeA, sizeB);
    // Both blocks are built before the fork, so the child has its own copy of b and does nothing
    // but write.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (int i = 0; i < 200; ++i) MdlWriteCacheFile(reinterpret_cast<const ModelImage*>(b), kPath.c_str());
        // _exit ends the child without running exit handlers or the rest of the test program,
        // which would otherwise go on in two processes.
        _exit(0);
    }
    int whole = 0;
    for (int i = 0; i < 200; ++i) {
        MdlWriteCacheFile(reinterpret_cast<const ModelImage*>(a), kPath.c_str());
        // Either image is acceptable even right after this process's own write, because the child
        // may have replaced the file in between.
        if (auto now = ReadRootFile(kCache)) {
            const bool isA = now->size() == sizeA && std::memcmp(now->data(), a, sizeA) == 0;
            const bool isB = now->size() == sizeB && std::memcmp(now->data(), b, sizeB) == 0;
            EXPECT_TRUE(isA || isB) << "read " << now->size() << " bytes";
            whole += isA || isB;
        }
    }
    int status = 0;
    // The child must have ended before the last read, so that no writer is active and the file
    // found is the final one.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    auto last = ReadRootFile(kCache);
    ASSERT_TRUE(last.has_value());
    EXPECT_TRUE((last->size() == sizeA && std::memcmp(last->data(), a, sizeA) == 0) ||
                (last->size() == sizeB && std::memcmp(last->data(), b, sizeB) == 0));
    // Shows that the loop really saw complete files; if each read had found nothing, its checks
    // would have been skipped.
    EXPECT_GT(whole, 0);
    CfgFreeBuffer(a);
    CfgFreeBuffer(b);
}

}  // namespace
