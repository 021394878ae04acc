// Test fixture for the status items of paper, layout, finishing, colour, quality, settings
// files, presets and driver information: a session on a printer of a reference model
// (the test parameter), optionally with model statements added, reached through the
// exports as an outside program reaches it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "api/api_frame.h"
#include "api_session_fixture.h"
#include "qsvl/context.h"
#include "qsvl/settings.h"
#include "qsvlexc.h"
#include "test_paths.h"
#include "test_printers.h"

class ModelStatusItemsTest : public ApiSessionTest, public ::testing::WithParamInterface<const char*> {
protected:
    // Installs printer "P" on the parameter's model with the statements of `extra` whose
    // setting the model does not define yet, and opens a session at the level. The printer
    // has the duplex unit unless told otherwise: the copier needs it for two-sided printing
    // (the monochrome printer prints two-sided without one). With `replace`, the blocks of
    // `extra` take the place of the model's own blocks of the same names and their rows.
    void Open(int level = 16, const std::string& extra = "", bool duplexUnit = true, bool replace = false) {
        WriteModelIni(level);
        std::string text = ReferenceModelText(GetParam());
        ASSERT_FALSE(text.empty());
        if (replace) text = WithoutBlocksOf(text, extra);
        text += MissingBlocks(text, extra);
        TestPrinter printer;
        printer.name = u"P";
        printer.driverName = u"QSVL Reference Driver";
        printer.dataFile = u"C:\\Models\\" + U16(GetParam());
        if (duplexUnit) printer.installedOptions = {u"Duplex"};
        CreateDirectoryW(u"C:\\_qsvl", nullptr);
        HANDLE h = InstallPrinterWithModel(printer, text);
        ASSERT_NE(h, nullptr);
        ClosePrinter(h);
        QsvlInitRequest request{};
        request.level = level;
        QSVLDrvCheckAPIVer("P");
        ASSERT_EQ(QSVLDrvInit(1, &request), 1);
        session = QSVLDrvEnable("P");
        ASSERT_NE(session, 0u);
    }

    // The blocks of `extra` ("*OpenUI *NAME: ..." up to its "*CloseUI") whose NAME the
    // model text does not open already, then everything of `extra` from its first
    // "*Exclusive" on.
    static std::string MissingBlocks(const std::string& model, const std::string& extra) {
        std::string out;
        const size_t exclusive = extra.find("*Exclusive");
        size_t at = 0;
        while ((at = extra.find("*OpenUI *", at)) != std::string::npos) {
            const size_t nameEnd = extra.find(':', at);
            const size_t end = extra.find("*CloseUI", at);
            const size_t lineEnd = extra.find('\n', end);
            const std::string head = extra.substr(at, nameEnd - at + 1);
            if (model.find(head) == std::string::npos) out += extra.substr(at, lineEnd + 1 - at);
            at = lineEnd;
            if (exclusive != std::string::npos && at > exclusive) break;
        }
        if (exclusive != std::string::npos) out += extra.substr(exclusive);
        return out;
    }

    // `model` without the blocks ("*OpenUI *NAME:" up to its "*CloseUI" line) of the names
    // that `extra` opens, and without the rows of those names in its setting blocks.
    static std::string WithoutBlocksOf(const std::string& model, const std::string& extra) {
        std::string out = model;
        size_t at = 0;
        while ((at = extra.find("*OpenUI *", at)) != std::string::npos) {
            const std::string name = extra.substr(at + 9, extra.find(':', at) - at - 9);
            at += 9;
            const std::string head = "*OpenUI *" + name + ":";
            const size_t begin = out.find(head);
            if (begin == std::string::npos) continue;
            const size_t close = out.find("*CloseUI", begin);
            const size_t end = out.find('\n', close);
            out.erase(begin, end == std::string::npos ? std::string::npos : end + 1 - begin);
            std::string kept;
            size_t line = 0;
            while (line < out.size()) {
                size_t next = out.find('\n', line);
                next = next == std::string::npos ? out.size() : next + 1;
                const std::string text = out.substr(line, next - line);
                const size_t first = text.find_first_not_of(" \t");
                const bool row = first != 0 && first != std::string::npos &&
                                 text.compare(first, name.size() + 1, name + " ") == 0;
                if (!row) kept += text;
                else if (text.find('}') != std::string::npos) kept += "}\n";  // a block's last row
                line = next;
            }
            out = kept;
        }
        return out;
    }

    template <class R>
    LONG Set(DWORD id, R& record, LONG mode = 0) {
        return QSVLDrvSetStatus(session, id, &record, nullptr, mode);
    }
    template <class R>
    LONG Get(DWORD id, R& record, DWORD version = 0) {
        return QSVLDrvGetStatus(session, id, &record, version);
    }
    SettingsContext* Ctx() { return ApiSessionContext(session); }
    LONG Value(WORD item) { return static_cast<LONG>(CfgGetItemValue(Ctx(), item)); }
    void Put(WORD item, LONG value) { CfgSetItemValue(Ctx(), item, static_cast<ULONG_PTR>(value)); }
    DWORD LastError() { return QSVLDrvGetLastError(session); }
    // Stores a known code so a test can tell "no new code" from an old one.
    void MarkLastError() { ApiSetLastError(session, 4242); }

    DWORD session = 0;
};

inline std::string ModelSuffix(const ::testing::TestParamInfo<const char*>& info) {
    const std::string file = info.param;
    return file.substr(0, file.find('.'));
}

#define QSVL_ON_BOTH_MODELS(suite) \
    INSTANTIATE_TEST_SUITE_P(Models, suite, ::testing::Values("QSVLC4525.PPD", "QSVLM4020.PPD"), ModelSuffix)
