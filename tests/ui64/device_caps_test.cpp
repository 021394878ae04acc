// Device capabilities (DrvDeviceCapabilities) on the reference models: the fixed answers,
// every list with its count asked first and a buffer of exactly that many elements filled
// and nothing beyond, the printer-data answers, and the forms-database matching.
#include <gtest/gtest.h>

#include <platform/spooler_driver.h>
#include <platform/winddiui.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "entry/convert_exports.h"
#include "entry/device_caps.h"
#include "qsvl/capabilities.h"
#include "qsvl/pjl_options.h"
#include "model/public_fields.h"
#include "sheet/option_values.h"
#include "qsvl/settings.h"
#include "session/context.h"
#include "settings/custom_sizes.h"
#include "settings/item_access.h"
#include "table_ids.h"
#include "ui_printer_fixture.h"

namespace {

constexpr char16_t kCopier[] = u"Office Copier";
constexpr char16_t kMono[] = u"Office Mono";
constexpr BYTE kGuard = 0xA5;
constexpr DWORD kError = 0xFFFFFFFF;
constexpr WORD kUserPaper = 256;  // the public id of the user-defined size
constexpr WORD kFirstSavedSize = 384;  // the public id of the first saved custom size
constexpr WORD kLetter = 1, kA3 = 8, kA4 = 9;  // public paper ids

class DeviceCapsTest : public UiEntryPrinterTest {
protected:
    void SetUp() override {
        UiEntryPrinterTest::SetUp();
        Install(kCopier, "QSVLC4525.PPD");
        Install(kMono, "QSVLM4020.PPD");
        copier_ = Open(kCopier);
        mono_ = Open(kMono);
    }
    void TearDown() override {
        ClosePrinter(copier_);
        ClosePrinter(mono_);
        UiEntryPrinterTest::TearDown();
    }
    DWORD Ask(HANDLE printer, DWORD index, void* out = nullptr, DEVMODEW* dm = nullptr) {
        return UiDeviceCapabilitiesWork(printer, nullptr, index, out, dm);
    }
    // Asks the count, then fills a buffer of exactly that many elements followed by guard
    // bytes; the guard must stay intact and both answers agree.
    std::vector<BYTE> List(HANDLE printer, DWORD index, DWORD* count) {
        const DWORD n = Ask(printer, index);
        *count = n;
        if (n == kError || n == 0) return {};
        const size_t bytes = static_cast<size_t>(n) * UiCapabilityElementSize(index);
        std::vector<BYTE> buffer(bytes + 32, kGuard);
        EXPECT_EQ(Ask(printer, index, buffer.data()), n) << index;
        for (size_t i = bytes; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], kGuard) << "index " << index << " byte " << i;
        buffer.resize(bytes);
        return buffer;
    }
    static std::u16string NameAt(const std::vector<BYTE>& buffer, DWORD chars, DWORD i) {
        const auto* at = reinterpret_cast<const char16_t*>(buffer.data()) + static_cast<size_t>(i) * chars;
        return std::u16string(at, std::char_traits<char16_t>::length(at));
    }
    HANDLE copier_ = nullptr;
    HANDLE mono_ = nullptr;
};

TEST_F(DeviceCapsTest, FixedAnswersAndUnsupportedIndexes) {
    struct Case {
        DWORD index;
        DWORD answer;
    };
    const Case cases[] = {
        {DC_SIZE, 220},          {DC_EXTRA, 1016},           {DC_VERSION, 0x401},     {DC_DRIVER, 0x400},
        {DC_ORIENTATION, 90},    {DC_COPIES, 999},           {DC_FILEDEPENDENCIES, 0}, {DC_PRINTRATEUNIT, PRINTRATEUNIT_PPM},
        {DC_MANUFACTURER, kError}, {DC_MODEL, kError},        {DC_PRINTERMEM, kError}, {DC_BINADJUST, kError},
        {DC_EMF_COMPLIANT, kError}, {DC_DATATYPE_PRODUCED, kError}, {0, kError},      {34, kError},
        {35, kError},            {0x10000, kError},
    };
    for (const Case& c : cases) EXPECT_EQ(Ask(copier_, c.index), c.answer) << c.index;
    // The index is its low 16 bits: 0x10001 is DC_FIELDS.
    EXPECT_EQ(Ask(copier_, 0x10001), Ask(copier_, DC_FIELDS));
    EXPECT_NE(Ask(copier_, DC_FIELDS) & DM_PAPERSIZE, 0u);
    // The export forwards unchanged.
    EXPECT_EQ(DrvDeviceCapabilities(copier_, nullptr, DC_EXTRA, nullptr, nullptr), 1016u);
}

TEST_F(DeviceCapsTest, ListsMatchTheModelsAndNeverWritePastTheirCount) {
    for (HANDLE printer : {copier_, mono_}) {
        SettingsContext* ctx = CfgCreateContextEx(printer, printer, nullptr, 0, 0, 0, nullptr);
        ASSERT_NE(ctx, nullptr);
        DWORD papers = 0, sizes = 0, names = 0, bins = 0, binNames = 0, resolutions = 0;
        const std::vector<BYTE> ids = List(printer, DC_PAPERS, &papers);
        const std::vector<BYTE> dims = List(printer, DC_PAPERSIZE, &sizes);
        const std::vector<BYTE> paperNames = List(printer, DC_PAPERNAMES, &names);
        List(printer, DC_BINS, &bins);
        const std::vector<BYTE> binText = List(printer, DC_BINNAMES, &binNames);
        const std::vector<BYTE> res = List(printer, DC_ENUMRESOLUTIONS, &resolutions);
        EXPECT_EQ(papers, static_cast<DWORD>(CfgListItemValueIds(ctx, nullptr, Item::dmPaperSize)));
        EXPECT_GT(papers, 0u);
        EXPECT_EQ(sizes, papers);
        EXPECT_EQ(names, papers);
        EXPECT_EQ(bins, static_cast<DWORD>(CfgListBinIds(ctx, nullptr)));
        EXPECT_EQ(binNames, bins);
        EXPECT_GT(resolutions, 0u);
        // Each paper's size pairs with its id, both in tenths of a millimetre.
        std::vector<WORD> expectIds(papers);
        CfgListItemValueIds(ctx, expectIds.data(), Item::dmPaperSize);
        EXPECT_EQ(std::memcmp(ids.data(), expectIds.data(), papers * sizeof(WORD)), 0);
        for (DWORD i = 0; i < papers; ++i) {
            LONG pair[2];
            std::memcpy(pair, dims.data() + i * 8, sizeof pair);
            EXPECT_FALSE(NameAt(paperNames, kCapsPaperNameChars, i).empty()) << i;
            if (expectIds[i] == kUserPaper) continue;  // the user's own size has none until set
            // The saved custom sizes (384-393) have the sizes the printer's store keeps for them;
            // a printer installed here without the set-up has stored none yet.
            if (expectIds[i] >= kFirstSavedSize && expectIds[i] < kFirstSavedSize + 10) continue;
            EXPECT_GT(pair[0], 0) << "paper " << expectIds[i];
            EXPECT_GT(pair[1], 0) << "paper " << expectIds[i];
        }
        for (DWORD i = 0; i < binNames; ++i) EXPECT_FALSE(NameAt(binText, kCapsBinNameChars, i).empty()) << i;
        CfgReleaseContext(ctx, kReleaseDestroy);
    }
}

TEST_F(DeviceCapsTest, OptionAnswersFollowTheOfferedJobValues) {
    // Collate and staple follow what the job options offer under the printer's settings; the
    // offered values are counted here through the option list, independently of the
    // capability route.
    for (HANDLE printer : {copier_, mono_}) {
        SettingsContext* ctx = CfgCreateContextEx(printer, printer, nullptr, 0, 0, 0, nullptr);
        ASSERT_NE(ctx, nullptr);
        for (WORD setting : {Item::zdmStapleType, Item::zdmSortType, Item::zdmPunchType, Item::dmPaperSize}) {
            DWORD count = 0;
            CfgListOptionValuesEx(ctx, setting, 0, nullptr, &count, TRUE);
            EXPECT_EQ(UiHasAllowedOptionValue(ctx, setting), count > 0 ? TRUE : FALSE) << setting;
        }
        EXPECT_EQ(Ask(printer, DC_STAPLE), UiHasAllowedOptionValue(ctx, Item::zdmStapleType) ? 1u : 0u);
        EXPECT_EQ(Ask(printer, DC_COLLATE), CfgModelOffersSort(ctx) ? 1u : 0u);
        CfgReleaseContext(ctx, kReleaseDestroy);
    }
    // Without a finisher the copier offers stapling off only; with the finisher and the hard
    // disk installed (printer data of the option settings) it staples and sorts.
    EXPECT_EQ(Ask(copier_, DC_STAPLE), 0u);
    Install(u"Finisher Copier", "QSVLC4525.PPD");
    SetPrinterDword(u"Finisher Copier", u"Fin500", 1);
    SetPrinterDword(u"Finisher Copier", u"HDD", 1);
    HANDLE finisher = Open(u"Finisher Copier");
    EXPECT_EQ(Ask(finisher, DC_STAPLE), 1u);
    EXPECT_EQ(Ask(finisher, DC_COLLATE), 1u);
    ClosePrinter(finisher);
    const DWORD tt = Ask(copier_, DC_TRUETYPE);
    EXPECT_TRUE(tt == DCTT_BITMAP || tt == (DCTT_BITMAP | DCTT_SUBDEV)) << tt;
    // DC_TRUETYPE is answered without the merge: a device mode of nothing but noise is no
    // obstacle to it.
    std::vector<BYTE> noise(1236, 0xEE);
    EXPECT_EQ(Ask(copier_, DC_TRUETYPE, nullptr, reinterpret_cast<DEVMODEW*>(noise.data())), tt);
    // The paper extents come from the model's custom-size limits, smallest below largest.
    const DWORD minimum = Ask(copier_, DC_MINEXTENT);
    const DWORD maximum = Ask(copier_, DC_MAXEXTENT);
    EXPECT_LT(minimum & 0xFFFF, maximum & 0xFFFF);
    EXPECT_LT(minimum >> 16, maximum >> 16);
}

TEST_F(DeviceCapsTest, PersonalityFillsExactlyThirtyTwoUnits) {
    std::vector<BYTE> buffer(kCapsPersonalityChars * 2 + 16, kGuard);
    ASSERT_EQ(Ask(copier_, DC_PERSONALITY, buffer.data()), 1u);
    EXPECT_EQ(NameAt(buffer, kCapsPersonalityChars, 0), u"QSVL");
    for (size_t i = 8; i < kCapsPersonalityChars * 2; ++i) EXPECT_EQ(buffer[i], 0) << i;
    for (size_t i = kCapsPersonalityChars * 2; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], kGuard) << i;
    EXPECT_EQ(Ask(copier_, DC_PERSONALITY), 1u);
}

TEST_F(DeviceCapsTest, NupIsTheFullTableUnlessTheDefaultsLockTheKind) {
    std::vector<DWORD> counts(8, 0xCCCC);
    EXPECT_EQ(Ask(copier_, DC_NUP), 5u);
    ASSERT_EQ(Ask(copier_, DC_NUP, counts.data()), 5u);
    EXPECT_EQ((std::vector<DWORD>(counts.begin(), counts.begin() + 6)), (std::vector<DWORD>{1, 2, 4, 9, 16, 0xCCCC}));
    // Locked: the first row and the stored kind's row; the answer is 2 in every locked case.
    std::vector<BYTE> stored = ContextDevmode(kCopier);
    stored[446] = 2;  // zdmNUPPOSTKind: 4 pages per sheet
    Install(u"Locked Copier", "QSVLC4525.PPD", u"", stored);
    SetPrinterByte(u"Locked Copier", u"zdmLock000InfoBit", 0x08);
    HANDLE locked = Open(u"Locked Copier");
    std::fill(counts.begin(), counts.end(), 0xCCCC);
    EXPECT_EQ(Ask(locked, DC_NUP), 2u);
    ASSERT_EQ(Ask(locked, DC_NUP, counts.data()), 2u);
    EXPECT_EQ(counts[0], 1u);
    EXPECT_EQ(counts[1], 4u);
    EXPECT_EQ(counts[2], 0xCCCCu);
    // The lock of every kind (0x10) lifts the restriction.
    SetPrinterByte(u"Locked Copier", u"zdmLock000InfoBit", 0x18);
    EXPECT_EQ(Ask(locked, DC_NUP), 5u);
    ClosePrinter(locked);
    // A stored kind of 0 is the first row itself: both counted elements are written (1 and
    // 1), so a caller reading the two it was told of reads no unwritten element.
    stored[446] = 0;
    Install(u"Locked Single", "QSVLC4525.PPD", u"", stored);
    SetPrinterByte(u"Locked Single", u"zdmLock000InfoBit", 0x08);
    HANDLE single = Open(u"Locked Single");
    std::fill(counts.begin(), counts.end(), 0xCCCC);
    ASSERT_EQ(Ask(single, DC_NUP, counts.data()), 2u);
    EXPECT_EQ((std::vector<DWORD>(counts.begin(), counts.begin() + 3)), (std::vector<DWORD>{1, 1, 0xCCCC}));
    ClosePrinter(single);
}

// DC_MEDIAREADY: the distinct papers of the trays present (the four stored trays), in tray
// order, each named once; a tray holding a saved custom size shows the slot's name; an absent
// tray or one without paper counts for nothing. A printer just set up has the trays every
// machine has, with the model's paper in them.
TEST_F(DeviceCapsTest, MediaReadyNamesEachPaperOfThePresentTraysOnce) {
    for (HANDLE fresh : {copier_, mono_}) {
        DWORD count = 0;
        const std::vector<BYTE> names = List(fresh, DC_MEDIAREADY, &count);
        ASSERT_EQ(count, 1u);
        EXPECT_EQ(NameAt(names, kCapsMediaNameChars, 0), u"A4 (210 x 297 mm)");
    }
    Install(u"Trays Copier", "QSVLC4525.PPD");
    HANDLE printer = Open(u"Trays Copier");
    SettingsContext* ctx = CfgCreateContextEx(printer, printer, nullptr, 0, 0, 0, nullptr);
    ASSERT_NE(ctx, nullptr);
    const auto paperName = [&](WORD code) {
        CfgSetItemValue(ctx, Item::zdmTray1Paper, code);
        WCHAR buffer[kCapsMediaNameChars] = {};
        CfgLoadResourceText(ctx, static_cast<UINT>(CfgGetItemDecoded(ctx, Item::zdmTray1Paper)), buffer,
                            kCapsMediaNameChars, TRUE);
        return std::u16string(buffer);
    };
    StoLoadAllFreeSizes(ctx);
    const FreeSizeRow* slot = StoGetFreeSizeRow(ctx, StoFreeSizePaperToSlot(kFirstSavedSize));
    ASSERT_NE(slot, nullptr);
    std::u16string slotName;
    for (const char* c = slot->caption; c < slot->caption + sizeof slot->caption && *c != 0; ++c)
        slotName += static_cast<char16_t>(static_cast<unsigned char>(*c));
    ASSERT_FALSE(slotName.empty());
    ASSERT_FALSE(paperName(kA4).empty());
    ASSERT_NE(paperName(kA4), paperName(kLetter));

    struct Case {
        DWORD present[4];
        WORD paper[4];
        std::vector<std::u16string> names;
    } cases[] = {
        {{1, 1, 0, 1}, {kA4, kA4, kA3, kLetter}, {paperName(kA4), paperName(kLetter)}},
        {{1, 1, 1, 1}, {0, kFirstSavedSize, kA4, kFirstSavedSize}, {slotName, paperName(kA4)}},
        {{0, 0, 0, 1}, {kA4, kA4, kA4, 0}, {}},
    };
    SetPrinterDword(u"Trays Copier", u"MultiField", 0);  // the bypass tray stays out of the cases
    for (const Case& c : cases) {
        for (int n = 0; n < 4; ++n) {
            const std::u16string tray = u"Tray" + std::u16string(1, static_cast<char16_t>(u'1' + n));
            SetPrinterDword(u"Trays Copier", tray + u"Field", c.present[n]);
            WORD code = c.paper[n];  // the paper settings are 16-bit values
            ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>((tray + u"Paper").c_str()), REG_BINARY,
                                      reinterpret_cast<BYTE*>(&code), sizeof code),
                      static_cast<DWORD>(ERROR_SUCCESS));
        }
        CfgExpireContexts(TRUE);  // no parked context with the trays read before
        DWORD count = 0;
        const std::vector<BYTE> names = List(printer, DC_MEDIAREADY, &count);
        ASSERT_EQ(count, static_cast<DWORD>(c.names.size()));
        for (DWORD i = 0; i < count; ++i) EXPECT_EQ(NameAt(names, kCapsMediaNameChars, i), c.names[i]) << i;
    }
    CfgReleaseContext(ctx, kReleaseDestroy);
    ClosePrinter(printer);
}

TEST_F(DeviceCapsTest, DuplexAndColourComeFromPrinterDataAndTheStoredDeviceMode) {
    const ItemDescriptor* d = CfgFindItem(CfgGetContextTemplate(), Item::zdmSourceOptionTypeDuplex);
    ASSERT_NE(d, nullptr);
    const std::u16string duplexValue = d->valueName;
    EXPECT_EQ(Ask(copier_, DC_DUPLEX), kError);  // nothing in printer data yet
    SetPrinterDword(kCopier, duplexValue, 1);
    EXPECT_EQ(Ask(copier_, DC_DUPLEX), 1u);
    // A shorter value reads without failing: its bytes are the answer's low bytes.
    SetPrinterByte(kCopier, duplexValue, 1);
    EXPECT_EQ(Ask(copier_, DC_DUPLEX), 1u);
    SetPrinterByte(kCopier, duplexValue, 0);
    EXPECT_EQ(Ask(copier_, DC_DUPLEX), 0u);
    SetPrinterDword(kCopier, duplexValue, 0);
    EXPECT_EQ(Ask(copier_, DC_DUPLEX), 0u);
    SetPrinterByte(kCopier, u"zdmLock000InfoBit", 0x20);
    EXPECT_EQ(Ask(copier_, DC_DUPLEX), 1u);

    EXPECT_EQ(Ask(copier_, DC_COLORDEVICE), kError);  // no stored device mode
    std::vector<BYTE> stored = ContextDevmode(kCopier);
    stored[810] |= 1;  // zdmMachineTypeColor
    reinterpret_cast<DEVMODEW*>(stored.data())->dmColor = DMCOLOR_MONOCHROME;
    Install(u"Colour Copier", "QSVLC4525.PPD", u"", stored);
    HANDLE colour = Open(u"Colour Copier");
    EXPECT_EQ(Ask(colour, DC_COLORDEVICE), 1u);
    SetPrinterByte(u"Colour Copier", u"zdmLock001InfoBit", 0x01);  // colour locked to monochrome
    EXPECT_EQ(Ask(colour, DC_COLORDEVICE), 0u);
    ClosePrinter(colour);
}

TEST_F(DeviceCapsTest, PrintRateIsThePpmKeyOfTheDriversModelIniSection) {
    EXPECT_EQ(Ask(copier_, DC_PRINTRATE), 0u);
    ASSERT_TRUE(WriteRootFile(std::u16string(kDriverDirectory) + u"QXDRV2.ini", "[QSVL Reference Driver]\r\nPPM=45\r\n"));
    EXPECT_EQ(Ask(copier_, DC_PRINTRATE), 45u);
    EXPECT_EQ(Ask(copier_, DC_PRINTRATEPPM), 45u);
}

TEST_F(DeviceCapsTest, FormsMatchBySizeWithinOneMillimetreByPositionAndByName) {
    DWORD count = 0;
    FORM_INFO_1W* forms = UiEnumForms(copier_, &count);
    ASSERT_NE(forms, nullptr);
    EXPECT_EQ(count, 13u);
    CfgFreeBuffer(forms);

    DEVMODEW dm{};
    UiForm form{};
    dm.dmFields = DM_PAPERWIDTH | DM_PAPERLENGTH;
    dm.dmPaperWidth = 2100;
    dm.dmPaperLength = 2974;  // 297.4 mm: 0.4 mm from A4
    ASSERT_EQ(UiMatchForm(copier_, &dm, &form), kFormFound);
    EXPECT_EQ(std::u16string(form.info.pName), u"A4");
    EXPECT_EQ(form.info.pName, form.name);
    EXPECT_EQ(dm.dmPaperSize, 9);
    EXPECT_EQ(dm.dmPaperLength, 2970);
    EXPECT_NE(dm.dmFields & DM_FORMNAME, 0u);
    EXPECT_EQ(std::u16string(dm.dmFormName), u"A4");

    DEVMODEW odd{};
    odd.dmFields = DM_PAPERWIDTH | DM_PAPERLENGTH;
    odd.dmPaperWidth = 2100;
    odd.dmPaperLength = 2985;  // 1.5 mm off
    ASSERT_EQ(UiMatchForm(copier_, &odd, &form), kFormMadeUp);
    EXPECT_EQ(form.info.Flags, static_cast<DWORD>(FORM_USER));
    EXPECT_EQ(form.info.Size.cy, 298500);
    EXPECT_EQ(form.info.ImageableArea.right, 210000);
    EXPECT_EQ(form.name[0], 0);

    DEVMODEW byPosition{};
    byPosition.dmFields = DM_PAPERSIZE;
    byPosition.dmPaperSize = 5;
    ASSERT_EQ(UiMatchForm(copier_, &byPosition, &form), kFormFound);
    EXPECT_EQ(std::u16string(form.name), u"Legal");

    DEVMODEW byName{};
    byName.dmFields = DM_FORMNAME;
    std::memcpy(byName.dmFormName, u"B5 (JIS)", 18);
    ASSERT_EQ(UiMatchForm(copier_, &byName, &form), kFormFound);
    EXPECT_EQ(byName.dmPaperSize, 13);
    std::memcpy(byName.dmFormName, u"b5 (jis)", 18);
    EXPECT_EQ(UiMatchForm(copier_, &byName, &form), kFormNothing);

    // A built-in form is printable when the model has a paper at least as large.
    SettingsContext* ctx = CfgCreateContextEx(copier_, copier_, nullptr, 0, 0, 0, nullptr);
    FORM_INFO_1W small{FORM_BUILTIN, nullptr, {100000, 100000}, {0, 0, 100000, 100000}};
    FORM_INFO_1W huge{FORM_BUILTIN, nullptr, {2000000, 2000000}, {0, 0, 2000000, 2000000}};
    FORM_INFO_1W user{FORM_USER, nullptr, {2000000, 2000000}, {0, 0, 2000000, 2000000}};
    EXPECT_TRUE(UiFormPrintable(&small, nullptr, 0, ctx));
    EXPECT_FALSE(UiFormPrintable(&huge, nullptr, 0, ctx));
    EXPECT_TRUE(UiFormPrintable(&user, nullptr, 0, ctx));
    // The model's whole paper list counts, whatever the settings disable: from tray 1 the
    // large papers are not offered, yet an A3 form stays printable on this printer.
    CfgSetItemValue(ctx, Item::dmDefaultSource, 1);
    std::vector<WORD> offered(static_cast<size_t>(CfgListItemValueIds(ctx, nullptr, Item::dmPaperSize)));
    CfgListItemValueIds(ctx, offered.data(), Item::dmPaperSize);
    ASSERT_EQ(std::count(offered.begin(), offered.end(), kA3), 0);
    FORM_INFO_1W a3{FORM_BUILTIN, nullptr, {297000, 420000}, {0, 0, 297000, 420000}};
    EXPECT_TRUE(UiFormPrintable(&a3, nullptr, 0, ctx));
    CfgReleaseContext(ctx, kReleaseDestroy);
}

TEST_F(DeviceCapsTest, SpoolerAsksThePrintersConfigurationFile) {
    // DeviceCapabilitiesW loads qsvlui through the module map and calls its export.
    ASSERT_TRUE(PlatRegisterModule(u"qsvlui.dll", BuiltLibrary("qsvlui")));
    ASSERT_TRUE(WriteRootFile(std::u16string(kDriverDirectory) + u"qsvlui.dll", "installed"));
    EXPECT_EQ(DeviceCapabilitiesW(kCopier, nullptr, DC_EXTRA, nullptr, nullptr), 1016)
        << GetLastError() << " " << PlatLastModuleError();
    std::vector<WCHAR> name(32, 0);
    EXPECT_EQ(DeviceCapabilitiesW(kCopier, nullptr, DC_PERSONALITY, name.data(), nullptr), 1);
    EXPECT_EQ(std::u16string(name.data()), u"QSVL");
    EXPECT_EQ(DeviceCapabilitiesW(u"No Such Printer", nullptr, DC_EXTRA, nullptr, nullptr), -1);
}

}  // namespace
