// Test support: reading the reference models (see test_paths.h).
#include <fstream>
#include <iterator>

#include "test_paths.h"

// Reads the reference models as raw bytes and builds variants of them that offer chapters.
// ReferenceModelText does the reading for the rest and gives an empty string when a file can't be
// opened, which the callers pass on. For a model, the chapter nodes are appended to its text; for
// the ini text, chapter limits are inserted into two named sections. The tray nodes and the limits
// have to agree for each model.
std::string ReferenceModelText(std::string_view file) {
    std::ifstream in(SourcePath("models/" + std::string(file)), std::ios::binary);
    if (!in) return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {

// The chapter dialog's nodes as a model offering chapters names them: the trays of the
// printer, the paper types of the pages, and the three list buttons running the driver's
// chapter functions.
std::string ChapterEntries(bool thirdTray) {
    // The leading newline keeps the block off the model's last line when that line has no line
    // end.
    std::string text =
        "\n*% Chapters: the chapter dialog's trays, paper type and list buttons.\n"
        "*OpenUI *QXD_IDC_CHAPTER_CHOICE_TRAY: PickOne\n"
        "*QXD_IDC_CHAPTER_CHOICE_TRAY IDS_SOURCE_TRAY1: \"TRAY1\"\n"
        "*QXD_IDC_CHAPTER_CHOICE_TRAY IDS_SOURCE_TRAY2: \"TRAY2\"\n";
    if (thirdTray) text += "*QXD_IDC_CHAPTER_CHOICE_TRAY IDS_SOURCE_TRAY3: \"TRAY3\"\n";
    // The names form a chain: a button's Exclusive row names a Transact, which names the Action
    // holding the built-in function. AddChaptersNow, for example, leads to AddChapters, so a
    // rename must be made at both ends.
    text +=
        "*QXD_IDC_CHAPTER_CHOICE_TRAY IDS_SOURCE_MULTI: \"BYPASS\"\n"
        "*CloseUI: *QXD_IDC_CHAPTER_CHOICE_TRAY\n"
        "*OpenUI *QXD_IDC_CHAPTER_CHOICE_MEDIATYPE: Identity *QXD_IDC_PRESET_CHOICE_MEDIATYPE\n"
        "*CloseUI: *QXD_IDC_CHAPTER_CHOICE_MEDIATYPE\n"
        "*OpenUI *QXD_IDC_CHAPTER_BUTTON_ADD: Boolean\n"
        "*CloseUI: *QXD_IDC_CHAPTER_BUTTON_ADD\n"
        "*OpenUI *QXD_IDC_CHAPTER_BUTTON_DELL: Boolean\n"
        "*CloseUI: *QXD_IDC_CHAPTER_BUTTON_DELL\n"
        "*OpenUI *QXD_IDC_CHAPTER_BUTTON_DELLALL: Boolean\n"
        "*CloseUI: *QXD_IDC_CHAPTER_BUTTON_DELLALL\n"
        "*Action Action9901=AddChapters: { QXD_BuiltInFunc BUILT_IN_FUNC_CHAP_ADD_DATA }\n"
        "*Action Action9902=DeleteChapter: { QXD_BuiltInFunc BUILT_IN_FUNC_CHAP_DEL_DATA }\n"
        "*Action Action9903=DeleteAllChapters: { QXD_BuiltInFunc BUILT_IN_FUNC_CHAP_DEL_ALL }\n"
        "*Transact Transact9901=AddChaptersNow: { NULL AddChapters }\n"
        "*Transact Transact9902=DeleteChapterNow: { NULL DeleteChapter }\n"
        "*Transact Transact9903=DeleteAllChaptersNow: { NULL DeleteAllChapters }\n"
        "*Exclusive: {\n"
        "  QXD_IDC_CHAPTER_CHOICE_TRAY NULL NULL OptionTrayItems NULL NULL NULL NULL\n"
        "  QXD_IDC_CHAPTER_BUTTON_ADD NULL NULL NULL NULL AddChaptersNow NULL NULL\n"
        "  QXD_IDC_CHAPTER_BUTTON_DELL NULL NULL NULL NULL DeleteChapterNow NULL NULL\n"
        "  QXD_IDC_CHAPTER_BUTTON_DELLALL NULL NULL NULL NULL DeleteAllChaptersNow NULL NULL }\n";
    return text;
}

// Inserts KEYS after the line of SECTION's header; the text unchanged without that section.
void AddKeysToSection(std::string& ini, std::string_view section, std::string_view keys) {
    // The closing bracket makes the whole name match, so a longer section name with the same
    // beginning is not taken.
    const std::string header = "[" + std::string(section) + "]";
    size_t at = ini.find(header);
    if (at == std::string::npos) return;
    at = ini.find('\n', at);
    if (at == std::string::npos) return;
    // The keys become the first lines of the section, so they must end with a newline or the next
    // line would join the last key.
    ini.insert(at + 1, keys);
}

}  // namespace

std::string ReferenceModelWithChapters(std::string_view file) {
    std::string text = ReferenceModelText(file);
    // Without this return an unreadable model would come back as chapter nodes alone and no longer
    // look empty.
    if (text.empty()) return text;
    return text + ChapterEntries(file == "QSVLC4525.PPD");
}

std::string ReferenceModelIniWithChapters() {
    std::string ini = ReferenceModelText("QXDRV2.ini");
    // The tray limits follow ChapterEntries: three numbered trays for the C4525, two otherwise,
    // with BYPASS not counted.
    AddKeysToSection(ini, "QSVL C4525", "wdmChapterMax=50\nwdmChapterTrayMax=3\n");
    AddKeysToSection(ini, "QSVL M4020", "wdmChapterMax=50\nwdmChapterTrayMax=2\n");
    return ini;
}
