// Status items of features neither reference model offers, on the copier's model with
// the feature blocks of tests/exclude/models/QSVLFEAT.PPD added: a SET the model allows
// is stored and read back through the exports as an outside program calls them (8-bit
// texts), its related settings change with it and its capability gate is open.
#include <gtest/gtest.h>

#include <platform/control.h>

#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "api/api_frame.h"
#include "caps/caps_handlers.h"
#include "qsvl/presets.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "qsvlexc.h"
#include "settings/display_names.h"
#include "settings/history.h"
#include "status_test_support.h"
#include "store/presets.h"
#include "store/stamps.h"
#include "table_ids.h"
#include "test_paths.h"
#include "test_printers.h"

namespace {

std::string FeatureModelText() {
    std::ifstream in(SourcePath("tests/exclude/models/QSVLFEAT.PPD"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The copier's model with a repair that turns the portrait booklet binding on the left (18)
// into the booklet binding at the top (17), which the binding list then offers in portrait
// too; empty when the model text is not as expected.
std::string BookletTurnModel() {
    std::string model = ReferenceModelText("QSVLC4525.PPD");
    const std::string row =
        "QXD_IDC_EDIT_CHOICE_DUPLEX_TYPE NotDuplex NULL BindingItems NULL BindingFix NULL NULL";
    const size_t at = model.find(row);
    if (at == std::string::npos) return {};
    model.replace(at, row.size(),
                  "QXD_IDC_EDIT_CHOICE_DUPLEX_TYPE NotDuplex NULL BindingItems NULL BookletTurn NULL NULL");
    const std::string topBooklet = "IDB_E_BOO_AT_L BookletBlockedPortrait IsPortrait NULL";
    const size_t top = model.find(topBooklet);
    if (top == std::string::npos) return {};
    model.replace(top, topBooklet.size(), "IDB_E_BOO_AT_L BookletBlocked IsPortrait NULL");
    const size_t exclusive = model.find("*Exclusive:");
    if (exclusive == std::string::npos) return {};
    model.insert(exclusive,
                 "*Judge Judge90=IsBookletLeft: QXD_IDC_EDIT_CHOICE_DUPLEX_TYPE == IDB_E_BOO_AL_P\n"
                 "*Action Action90=BookletTop: { QXD_IDC_EDIT_CHOICE_DUPLEX_TYPE IDB_E_BOO_AT_L }\n"
                 "*Transact Transact90=BookletTurn: { IsBookletLeft BookletTop }\n");
    return model;
}

class FeatureModelTest : public StatusItemsTest {
protected:
    // A printer on the copier's model with the feature blocks, and a session on it.
    DWORD OpenFeatureSession(int level = 16) {
        const std::string features = FeatureModelText();
        EXPECT_FALSE(features.empty());
        return OpenSessionOn(ReferenceModelText("QSVLC4525.PPD") + "\n" + features, level);
    }
    // A printer of the name on the model text, with the copier's duplex unit, and a session on it.
    DWORD OpenSessionOn(const std::string& model, int level = 16, const std::string& name = "F") {
        WriteModelIni(level);
        TestPrinter printer;
        printer.name = U16(name);
        printer.driverName = u"QSVL Reference Driver";
        printer.dataFile = u"C:\\Models\\" + U16(name) + u".PPD";  // one compiled image per model text
        printer.installedOptions = {u"Duplex"};
        CreateDirectoryW(u"C:\\_qsvl", nullptr);
        HANDLE h = InstallPrinterWithModel(printer, model);
        EXPECT_NE(h, nullptr);
        if (h != nullptr) ClosePrinter(h);
        const QsvlInitRequest request{0, kApiMaxLevel};
        QSVLDrvCheckAPIVer(name.c_str());
        EXPECT_EQ(QSVLDrvInit(1, &request), 1);
        const DWORD session = QSVLDrvEnable(name.c_str());
        EXPECT_NE(session, 0u);
        return session;
    }
    template <class R>
    static LONG SetRecord(DWORD session, DWORD id, R& record, LONG mode = 0) {
        return QSVLDrvSetStatus(session, id, &record, nullptr, mode);
    }
    template <class R>
    static LONG GetRecord(DWORD session, DWORD id, R& record, DWORD version = 0) {
        return QSVLDrvGetStatus(session, id, &record, version);
    }
    static LONG Caps(DWORD session, DWORD id) { return QSVLDrvGetCaps(session, id, nullptr); }
    // A list capability of 32-bit values and its list of names in 64-byte slots, asked for
    // as an outside program asks: the count first, then the lists (a null name: not looked
    // at).
    static void ExpectValuesAndNames(DWORD session, DWORD valuesId, DWORD namesId, const std::vector<DWORD>& values,
                                     const std::vector<const char*>& names) {
        const LONG count = static_cast<LONG>(values.size());
        ASSERT_EQ(Caps(session, valuesId), count);
        std::vector<DWORD> gotValues(values.size());
        ASSERT_EQ(QSVLDrvGetCaps(session, valuesId, gotValues.data()), count);
        EXPECT_EQ(gotValues, values);
        std::vector<char> slots(names.size() * 64, static_cast<char>(0xCD));
        ASSERT_EQ(QSVLDrvGetCaps(session, namesId, slots.data()), count);
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] != nullptr) EXPECT_STREQ(slots.data() + 64 * i, names[i]) << i;
    }
};

// Toner save (264) from off: the copier's model offers the toner-save levels only while
// toner save is on, so the switch goes on before the level is checked.
TEST_F(FeatureModelTest, TonerSaveTurnsOnWithALevelTheModelOffersOnlyWhileOn) {
    const DWORD session = OpenFeatureSession();
    EXPECT_EQ(Caps(session, 274), 1);  // on the print-quality page
    ASSERT_EQ(Value(session, Item::zdmFuncSelectTonerSave), 0u);
    QsvlGroupRecord on{};
    on.version = 1;
    on.a = 2;
    on.switchWord = 1;
    ASSERT_EQ(SetRecord(session, QSVL_STATUS_TONER_SAVE, on), 0);
    EXPECT_EQ(Value(session, Item::zdmFuncSelectTonerSave), 1u);
    EXPECT_EQ(Value(session, Item::zdmTonerSave), 2u);

    QsvlGroupRecord back{};
    std::memset(&back, 0xCD, sizeof back);
    ASSERT_EQ(GetRecord(session, QSVL_STATUS_TONER_SAVE, back), 32);
    EXPECT_EQ(back.a, 2u);
    EXPECT_EQ(back.switchWord, 1u);

    // A level the model does not list is refused and leaves both settings as they were.
    QsvlGroupRecord bad = on;
    bad.a = 7;
    EXPECT_EQ(SetRecord(session, QSVL_STATUS_TONER_SAVE, bad), -1);
    EXPECT_EQ(Value(session, Item::zdmTonerSave), 2u);
    EXPECT_EQ(Value(session, Item::zdmFuncSelectTonerSave), 1u);

    QsvlGroupRecord off{};
    off.version = 1;
    ASSERT_EQ(SetRecord(session, QSVL_STATUS_TONER_SAVE, off), 0);
    EXPECT_EQ(Value(session, Item::zdmFuncSelectTonerSave), 0u);
}

// Quality macros (262) without the user's quality set: the balance macro the model offers
// is stored and read back; the print macro the record names must be one the model offers
// (the copier's model lists its print modes), and an unlisted one refuses the whole record.
TEST_F(FeatureModelTest, QualityMacroStoresTheOfferedBalance) {
    const DWORD session = OpenFeatureSession();
    EXPECT_EQ(Caps(session, 268), 3);  // fine, normal, fast
    EXPECT_GT(Caps(session, 266), 0);  // the print modes
    const DWORD printMacro = Value(session, Item::zdmPrintMacro);
    ASSERT_NE(printMacro, 0u);
    for (DWORD balance : {17u, 16u, 18u}) {
        SCOPED_TRACE(balance);
        QsvlGroupRecord r{};
        r.version = 1;
        r.a = printMacro;
        r.b = balance;
        ASSERT_EQ(SetRecord(session, QSVL_STATUS_QUALITY_MACRO, r), 0);
        EXPECT_EQ(Value(session, Item::zdmBalanceMacro), balance);
        EXPECT_EQ(Value(session, Item::zdmUseUserMacro), 0u);
        EXPECT_EQ(Value(session, Item::zdmPrintMacro), printMacro);
        QsvlGroupRecord back{};
        ASSERT_GT(GetRecord(session, QSVL_STATUS_QUALITY_MACRO, back), 0);
        EXPECT_EQ(back.b, balance);
        EXPECT_EQ(back.switchWord, 0u);
    }
    QsvlGroupRecord bad{};
    bad.version = 1;
    bad.a = printMacro;
    bad.b = 19;
    EXPECT_EQ(SetRecord(session, QSVL_STATUS_QUALITY_MACRO, bad), -1);
    EXPECT_EQ(Value(session, Item::zdmBalanceMacro), 18u);
    // An offered balance with a print macro the model does not list changes nothing.
    QsvlGroupRecord unlisted{};
    unlisted.version = 1;
    unlisted.a = 0;
    unlisted.b = 16;
    EXPECT_EQ(SetRecord(session, QSVL_STATUS_QUALITY_MACRO, unlisted), -1);
    EXPECT_EQ(Value(session, Item::zdmBalanceMacro), 18u);
    EXPECT_EQ(Value(session, Item::zdmPrintMacro), printMacro);
}

// Quality macros (262) with the interface's own quality set (user macro 160): the current
// settings are saved as quality set 128, whose file the printer's list names, and the session
// uses that set; the caller needs no rights of its own for it.
TEST_F(FeatureModelTest, QualityMacroOfTheInterfacesOwnSetSavesItsFile) {
    const DWORD session = OpenFeatureSession();
    SettingsContext* ctx = Ctx(session);
    const std::u16string file = u"C:\\_qsvl\\interface.vsq";
    ASSERT_TRUE(WritePrivateProfileStringW(StoGetPrinterSection(ctx), u"QualityList128", file.c_str(), CfgGetIniPath(ctx)));
    PlatSetAdministrator(false);
    QsvlGroupRecord r{};
    r.version = 1;
    r.c = 160;
    r.switchWord = 1;
    ASSERT_EQ(SetRecord(session, QSVL_STATUS_QUALITY_MACRO, r), 0) << QSVLDrvGetLastError(session);
    EXPECT_EQ(Value(session, Item::zdmUserPrintMacro), 160u);
    EXPECT_EQ(Value(session, Item::zdmUseUserMacro), 1u);
    EXPECT_NE(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
}

// Capability 8 (colour printing) is gated by the colour choice: on a colour machine whose
// model has no colour choice the gate is closed and the answer is 0 without the handler.
TEST_F(FeatureModelTest, ColourPrintingAnswersZeroWhenTheColourChoiceIsMissing) {
    std::string model = ReferenceModelText("QSVLC4525.PPD");
    const size_t open = model.find("*OpenUI *QXD_IDC_PRESET_CHOICE_COLOR:");
    const std::string closeLine = "*CloseUI: *QXD_IDC_PRESET_CHOICE_COLOR\n";
    const size_t close = model.find(closeLine);
    ASSERT_NE(open, std::string::npos);
    ASSERT_NE(close, std::string::npos);
    const DWORD full = OpenSessionOn(model);
    EXPECT_EQ(Caps(full, 0x30000), 1);
    EXPECT_EQ(Caps(full, 8), 1);
    ASSERT_EQ(QSVLDrvDisable(full), 1);

    model.erase(open, close + closeLine.size() - open);
    // The Basic page's colour box is the same choice: it goes with it.
    const size_t twin = model.find("*OpenUI *QXD_IDC_BASIC_CHOICE_COLOR:");
    const std::string twinClose = "*CloseUI: *QXD_IDC_BASIC_CHOICE_COLOR\n";
    const size_t twinEnd = model.find(twinClose);
    ASSERT_NE(twin, std::string::npos);
    ASSERT_NE(twinEnd, std::string::npos);
    model.erase(twin, twinEnd + twinClose.size() - twin);
    const DWORD session = OpenSessionOn(model, 16, "G");
    EXPECT_EQ(Caps(session, 0x30000), 1);  // still a colour machine
    EXPECT_EQ(Caps(session, 8), 0);
}

// A model that turns a requested value into another (BookletTurnModel): the change is
// taken, and the change bitmap marks the duplex item itself.
TEST_F(FeatureModelTest, DuplexTurnedIntoAnotherTypeMarksTheDuplexItemItself) {
    const std::string model = BookletTurnModel();
    ASSERT_FALSE(model.empty());
    const DWORD session = OpenSessionOn(model, 16, "T");

    QSVLStatusValueRecord r{};
    r.version = 1;
    r.value = 18;
    r.switchWord = 1;
    std::vector<BYTE> bitmap(kApiBitmapBytes, 0xFF);
    ASSERT_EQ(QSVLDrvSetStatus(session, QSVL_STATUS_DUPLEX, &r, bitmap.data(), 1), 0);
    EXPECT_EQ(Value(session, Item::zdmDuplexType), 17u);
    EXPECT_EQ(Value(session, Item::zdmFuncSelectDuplex), 1u);
    EXPECT_TRUE(ApiBitTest(bitmap.data(), bitmap.size(), QSVL_STATUS_DUPLEX));

    // Asked for what the model keeps (the booklet binding on the right), the item itself is
    // not marked.
    r.value = 19;
    std::fill(bitmap.begin(), bitmap.end(), 0xFF);
    ASSERT_EQ(QSVLDrvSetStatus(session, QSVL_STATUS_DUPLEX, &r, bitmap.data(), 1), 0);
    EXPECT_EQ(Value(session, Item::zdmDuplexType), 19u);
    EXPECT_FALSE(ApiBitTest(bitmap.data(), bitmap.size(), QSVL_STATUS_DUPLEX));
}

// Stamps kept in the printer's settings INI as the store keeps them: two text stamps in
// slots 0 and 1 (public ids 1 and 2), an image stamp and a security pattern with a text (ids 3
// and 4). zdmWmKind keeps the security pattern as kind 4.
void StoreStamps(SettingsContext* ctx) {
    constexpr DWORD kStoredSecurityKind = 4;
    const struct {
        DWORD kind;
        WORD nameSetting;
        const char16_t* name;
        const char* text;
    } stamps[] = {{QSVL_STAMP_KIND_TEXT, Item::wdmWmCharName, u"Alpha", "ALPHA"},
                  {QSVL_STAMP_KIND_TEXT, Item::wdmWmCharName, u"Beta", "BETA"},
                  {QSVL_STAMP_KIND_IMAGE, Item::wdmWmImageName, u"Logo", ""},
                  {kStoredSecurityKind, Item::wdmWmCharName, u"Guard", "COPY"}};
    CfgPushDevmodeHistory(ctx);
    for (LONG slot = 0; slot < static_cast<LONG>(std::size(stamps)); ++slot) {
        CfgSetItemValue(ctx, Item::zdmWmKind, stamps[slot].kind);
        CfgSetItemValue(ctx, Item::zdmWmID, static_cast<ULONG_PTR>(slot));
        CfgSetItemString(ctx, CfgFindItem(ctx, Item::wdmWmCharName), u"");
        CfgSetItemString(ctx, CfgFindItem(ctx, Item::wdmWmImageName), u"");
        CfgSetItemString(ctx, CfgFindItem(ctx, stamps[slot].nameSetting), stamps[slot].name);
        std::vector<char> text(ItemSize(CfgFindItem(ctx, Item::wdmWmChar)->typeWord), 0);
        std::strcpy(text.data(), stamps[slot].text);
        CfgWriteItemRaw(ctx, CfgFindItem(ctx, Item::wdmWmChar), reinterpret_cast<ULONG_PTR>(text.data()));
        ASSERT_TRUE(StoSaveStamp(ctx, slot));
    }
    ASSERT_TRUE(StoWriteStampCount(ctx, static_cast<LONG>(std::size(stamps))));
    CfgPopDevmodeHistory(ctx, TRUE);
}

// Stored stamps are listed after the session's stamp (capabilities 32 and 33), one is
// selected (17) and one is copied into the session's stamp (driver information 247).
TEST_F(FeatureModelTest, StoredStampsAreListedSelectedAndCopied) {
    const DWORD session = OpenFeatureSession();
    StoreStamps(Ctx(session));
    EXPECT_EQ(Caps(session, 31), 1);

    // Each stored stamp is named by its kind's name setting, the security pattern (kept as
    // kind 4) by its text stamp's name as well.
    ExpectValuesAndNames(session, 32, 33, {QSVL_STAMP_INTERFACE_ID, 1, 2, 3, 4}, {"", "Alpha", "Beta", "Logo", "Guard"});

    QSVLStatusValueRecord select{};
    select.version = 1;
    select.value = 2;
    select.switchWord = 1;
    ASSERT_EQ(SetRecord(session, 17, select), 0);
    EXPECT_EQ(Value(session, Item::zdmFuncSelectWaterMark), 1u);
    EXPECT_EQ(Value(session, Item::zdmWmID), 1u);
    QSVLStatusValueRecord back{};
    ASSERT_EQ(GetRecord(session, 17, back), 32);
    EXPECT_EQ(back.value, 2u);
    EXPECT_EQ(back.switchWord, 1u);
    select.value = 5;  // no such stamp
    EXPECT_EQ(SetRecord(session, 17, select), -1);
    EXPECT_EQ(Value(session, Item::zdmWmID), 1u);

    QsvlDriverInfoRecord copy{};
    copy.version = 1;
    copy.subCode = QSVL_DRVINFO_COPY_STAMP;
    copy.u.v.value = 2;
    ASSERT_EQ(SetRecord(session, QSVL_STATUS_DRIVER_INFO, copy), 0);
    QSVLStampRecord stamp{};
    ASSERT_GT(GetRecord(session, 16, stamp), 0);
    EXPECT_EQ(stamp.kind, QSVL_STAMP_KIND_TEXT);
    EXPECT_STREQ(stamp.text, "BETA");
}

// Two quality sets kept as the store keeps them: files listed in the printer's settings INI
// with their names, holding the user print macros 32 and 33.
void StoreTwoQualitySets(SettingsContext* ctx) {
    LPCWSTR ini = CfgGetIniPath(ctx);
    LPCWSTR section = StoGetPrinterSection(ctx);
    const struct {
        const char16_t* key;
        const char16_t* path;
        const char16_t* nameKey;
        const char16_t* name;
        DWORD macro;
    } sets[] = {{u"QualityList0", u"C:\\_qsvl\\fine.vsq", u"QualityList0Name", u"Fine text", 32},
                {u"QualityList1", u"C:\\_qsvl\\photo.vsq", u"QualityList1Name", u"Photos", 33}};
    CfgPushDevmodeHistory(ctx);
    for (LONG n = 0; n < 2; ++n) {
        ASSERT_TRUE(WritePrivateProfileStringW(section, sets[n].key, sets[n].path, ini));
        ASSERT_TRUE(WritePrivateProfileStringW(section, sets[n].nameKey, sets[n].name, ini));
        CfgSetItemValue(ctx, Item::zdmUserPrintMacro, sets[n].macro);
        CfgSetItemString(ctx, CfgFindItem(ctx, Item::wdmUserSetName), sets[n].name);
        ASSERT_TRUE(StoSaveQualityEntry(ctx, n));
    }
    ASSERT_TRUE(WritePrivateProfileStringW(section, u"QualityCount", u"2", ini));
    CfgPopDevmodeHistory(ctx, TRUE);
}

// Stored quality sets are listed after the session's set 160 (capabilities 271 and 272);
// listing them leaves the session's settings as they were. A set's own print macro survives
// its load (the loaded values are checked in their stored form).
TEST_F(FeatureModelTest, StoredQualitySetsAreListedByValueAndName) {
    const DWORD session = OpenFeatureSession();
    StoreTwoQualitySets(Ctx(session));
    const DWORD macro = Value(session, Item::zdmUserPrintMacro);

    ExpectValuesAndNames(session, 271, 272, {160, 32, 33}, {nullptr, "Fine text", "Photos"});
    EXPECT_EQ(Value(session, Item::zdmUserPrintMacro), macro);
}

// The display texts the capability name lists map values to (capabilities 267 and 269)
// come from the settings library's one value map of display names: all 57 rows, each
// naming a text in the string module of every display language. The pairs the capability
// items reach map as listed; a string id without a row maps to nothing.
TEST_F(FeatureModelTest, EveryDisplayNameResolvesInEveryLanguage) {
    const std::span<const DisplayNameRow> table = CfgGetDisplayNameTable();
    ASSERT_EQ(table.size(), 57u);
    const struct {
        WORD value;
        WORD display;
    } mapped[] = {{2122, 60401}, {2126, 60402}, {2127, 60403}, {2128, 60404}, {2481, 491},
                  {2131, 60407}, {2132, 60405}, {2565, 60405}, {2284, 261},   {3228, 13652},
                  {2669, 92},    {2672, 92},    {2001, 13376}, {2123, 0},     {60401, 0}, {0, 0}};
    for (const auto& m : mapped) EXPECT_EQ(ApiMapValueStringId(m.value), m.display) << m.value;

    for (const char16_t* module : {u"QXRESUS.DLL", u"QXRESGM.DLL"}) {
        HMODULE m = LoadLibraryW(module);
        ASSERT_NE(m, nullptr);
        for (const DisplayNameRow& row : table) {
            // The first row of a value decides, and a display string is never itself a
            // value with a row, so one lookup and the chained reading agree.
            EXPECT_EQ(ApiMapValueStringId(row.valueCode), CfgMapDisplayName(row.valueCode)) << row.valueCode;
            EXPECT_EQ(CfgFindDisplayName(row.stringId), 0) << row.stringId;
            WCHAR text[64] = {};
            EXPECT_GT(LoadStringW(m, row.stringId, text, 64), 0)
                << "string " << row.stringId << " of value " << row.valueCode << " in " << U8(module);
        }
        FreeLibrary(m);
    }
}

}  // namespace
