// What the reference printer models declare: papers, trays, features, job texts and the job
// header commands a user of such a printer expects.
#include <gtest/gtest.h>

#include <platform/control.h>
#include <platform/windows.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "qsvl/context.h"
#include "store/host.h"
#include "session/image_cache.h"
#include "settings/item_access.h"
#include "model/judge_eval.h"
#include "machine_root.h"
#include "model_test_util.h"
#include "model/node_queries.h"
#include "settings/page_table.h"
#include "reference_model_fixture.h"

namespace {

// Compiles the two reference models and compares the resulting nodes, numbered strings and command
// groups with fixed expectations. A test builds a ParsedModel, asserts that its state is not null,
// looks nodes up by name or by key and variant, and then casts a node's values to the record its
// kind of setting uses. Nodes and records belong to the compiled state, so they are used only
// while their ParsedModel lives. A failed ASSERT ends the whole test, including models or rows
// still to come, while a failed EXPECT lets it go on. The type words and command kinds are literal
// numbers here, so a change to those encodings must be made here too.
struct PaperExpectation {
    const char* model;
    // Eleven of these are the custom choices, which leaves 13 standard papers of the copier's 24
    // and 10 of the printer's 21.
    size_t papers;       // paper choices, the custom size and the ten saved custom sizes included
    bool hasA3;
    // 14412 / 1200 is 12.01 inches, about 305 mm; 10205 / 1200 is 8.504 inches, about 216 mm.
    WORD maxCustomWidth;  // 1/1200 inch
};

TEST(ReferenceModelPapers, PaperListsSizesAndImageAreas) {
    for (const PaperExpectation& x : {PaperExpectation{kColourMfp.file, 24, true, 14412},
                                      PaperExpectation{kMonoPrinter.file, 21, false, 10205}}) {
        SCOPED_TRACE(x.model);
        // The driver name can stay empty because ParsedModel reads only the file name.
        ParsedModel model({x.model, ""});
        ASSERT_NE(model.State(), nullptr);
        const ParseModelNode* paper = model.Node("QXD_IDC_PRESET_CHOICE_PAPERSIZE");
        ASSERT_NE(paper, nullptr);
        EXPECT_EQ(paper->itemId, 8);
        EXPECT_EQ(paper->typeWord, 0x101);
        // ChoiceCodes returns one code per list entry without merging equal ones, so a paper
        // listed twice would change this count.
        EXPECT_EQ(ChoiceCodes(paper).size(), x.papers);
        // The index counts from zero in file order, so this check and the next one together make
        // A4 the default.
        EXPECT_EQ(paper->currentIndex, 0) << "A4 is the first choice and the default";
        EXPECT_EQ(ChoiceCodes(paper).front(), ValueOf("IDS_PAPERSIZE_A4"));
        EXPECT_EQ(Choice(paper, "IDS_PAPERSIZE_A3") != nullptr, x.hasA3);
        for (const char* name : {"IDS_PAPERSIZE_LETTER", "IDS_PAPERSIZE_LEGAL", "IDS_PAPERSIZE_EXECUTIVE",
                                 "IDS_PAPERSIZE_A5", "IDS_PAPERSIZE_B5", "IDS_PAPERSIZE_COM10ENV",
                                 "IDS_PAPERSIZE_DLENV", "IDS_PAPERSIZE_C5ENV", "IDS_FREESIZE_INPUT", "IDS_FREESIZE1",
                                 "IDS_FREESIZE10"})
            EXPECT_NE(Choice(paper, name), nullptr) << name;

        // Every standard paper has its size in 0.1 mm and a portrait image area at
        // 600 and 1200 dpi that lies inside the sheet; the custom sizes have theirs from the
        // sizes set for them.
        const WORD portrait = ValueOf("IDC_PRESET_RADIO_PORTRAIT");
        // The list is walked through its common value entries. An entry is read as a paper record
        // only after the custom sizes have been passed over, since they have no fixed size to
        // compare.
        for (auto* e = static_cast<const ParseValueEntry*>(paper->values); e; e = e->next) {
            if (e->value == ValueOf("IDS_FREESIZE_INPUT")) continue;
            // This relies on the ten saved sizes having consecutive codes; another paper whose
            // code fell inside the range would be skipped unchecked.
            if (e->value >= ValueOf("IDS_FREESIZE1") && e->value <= ValueOf("IDS_FREESIZE10")) continue;
            auto* p = reinterpret_cast<const ParsePaperEntry*>(e);
            // 900 is 90 mm, a lower bound that a width given in whole millimetres or in inches
            // would miss.
            EXPECT_GT(p->paperWidth, 900) << e->value;
            // Sizes are stored upright, with the length strictly greater than the width.
            EXPECT_GT(p->paperLength, p->paperWidth) << e->value;
            for (WORD dpi : {ValueOf("ZDMRESO_600DPI"), ValueOf("ZDMRESO_1200DPI")}) {
                // The search starts again from the head for each resolution, so the order of the
                // geometry records does not matter here. A condKey of 0 selects the record that
                // depends on no condition.
                const ParseGeometry* g = p->geometry;
                while (g && !(g->resolution == dpi && g->orientation == portrait && g->condKey == 0)) g = g->next;
                ASSERT_NE(g, nullptr) << "paper " << e->value << " at " << dpi;
                EXPECT_GT(g->left, 0);
                EXPECT_LE(g->left + g->width, g->paperWidth);
                EXPECT_LE(g->top + g->height, g->paperLength);
                // The sheet in dots agrees with its size in 0.1 mm within a dot or two.
                EXPECT_NEAR(g->paperWidth * 254.0 / dpi, p->paperWidth, 1.0) << e->value;
            }
        }
        auto* a4 = reinterpret_cast<const ParsePaperEntry*>(Choice(paper, "IDS_PAPERSIZE_A4"));
        EXPECT_EQ(a4->paperWidth, 2100);
        EXPECT_EQ(a4->paperLength, 2970);
        // The first geometry record has to be the 600 dpi portrait one: 2100 / 254 * 600 is
        // 4960.6, rounded to 4961, and 2970 / 254 * 600 is 7015.7, rounded to 7016.
        EXPECT_EQ(a4->geometry->paperWidth, 4961);
        EXPECT_EQ(a4->geometry->paperLength, 7016);

        const ParseModelNode* width = model.Node("QXD_IDC_FREE_EDIT_WIDTH1");
        ASSERT_NE(width, nullptr);
        ASSERT_NE(width->values, nullptr);
        // An edit field's values pointer leads to a single numeric record, not to a list of
        // choices, so ChoiceCodes and Choice must not be used on this node.
        EXPECT_EQ(static_cast<const ParseNumeric*>(width->values)->maximum, x.maxCustomWidth);
    }
}

// Compares the paper sets of two trays, the bypass and tray 1, on both models: the envelopes and
// the custom size must be in the first and missing from the second.
TEST(ReferenceModelTrays, EnvelopesAndCustomSizesFeedFromTheBypassOnly) {
    for (const ReferenceModel& m : {kColourMfp, kMonoPrinter}) {
        SCOPED_TRACE(m.file);
        ParsedModel model(m);
        ASSERT_NE(model.State(), nullptr);
        const ParseModelNode* source = model.Node("QXD_IDC_PRESET_CHOICE_SOURCETRAY");
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->typeWord, 0x201);
        // Collects a tray's paper codes into a set, so order and repeats do not count. A tray the
        // model lacks gives an empty set rather than a failure.
        auto papersOf = [&](const char* tray) {
            std::set<WORD> out;
            auto* slot = reinterpret_cast<const ParseSlotEntry*>(Choice(source, tray));
            if (slot)
                for (LONG i = 0; i < slot->count; ++i) out.insert(slot->papers[i]);
            return out;
        };
        const std::set<WORD> bypass = papersOf("IDS_SOURCE_MULTI"), tray1 = papersOf("IDS_SOURCE_TRAY1");
        for (const char* name : {"IDS_PAPERSIZE_COM10ENV", "IDS_PAPERSIZE_DLENV", "IDS_FREESIZE_INPUT"}) {
            EXPECT_TRUE(bypass.count(ValueOf(name))) << name;
            EXPECT_FALSE(tray1.count(ValueOf(name))) << name;
        }
        // This also gives the EXPECT_FALSE checks above their meaning: a missing tray 1 would pass
        // them with its empty set, but fails here.
        EXPECT_TRUE(tray1.count(ValueOf("IDS_PAPERSIZE_A4")));
        // The tray papers of the device options share the paper list.
        const ParseModelNode* paper = model.Node("QXD_IDC_PRESET_CHOICE_PAPERSIZE");
        // The variant field of this node holds the key of the setting whose values it shares, not
        // 0, so Node() would not find it.
        const ParseModelNode* tray1Paper = model.FindNode(KeyOf("QXD_Tray1PaperSize"), paper->nameKey);
        ASSERT_NE(tray1Paper, nullptr);
        // Compares addresses: both nodes must point at the same list, and an equal copy would
        // fail.
        EXPECT_EQ(tray1Paper->values, paper->values);
        // The paper node's own type word, 0x101, with the bit 0x1000 added.
        EXPECT_EQ(tray1Paper->typeWord, 0x1000 | 0x101);
    }
}

TEST(ReferenceModelFeatures, ColourAndFinishingBelongToTheCopierOnly) {
    // Both models are compiled side by side because most checks set one against the other.
    ParsedModel mfp(kColourMfp), mono(kMonoPrinter);
    ASSERT_NE(mfp.State(), nullptr);
    ASSERT_NE(mono.State(), nullptr);
    // Settings both printers offer.
    for (const char* name : {"QXD_IDC_EDIT_CHOICE_DUPLEX", "QXD_IDC_EDIT_CHOICE_NUP_KIND", "QXD_PrintQuality",
                             "QXD_IDC_PRINTQUALITY_CHOICE_TONERSAVE_MODE", "QXD_IDC_FINISH_CHOICE_SORT",
                             "QXD_IDC_PRESET_CHOICE_MEDIATYPE", "QXD_IDC_PRESET_EDIT_COPIES"}) {
        EXPECT_NE(mfp.Node(name), nullptr) << name;
        EXPECT_NE(mono.Node(name), nullptr) << name;
    }
    // Staple and punch: the copier's finisher only; the printer's nodes offer nothing (no type).
    for (const char* name : {"QXD_IDC_FINISH_CHOICE_STAPLE", "QXD_IDC_FINISH_CHOICE_PUNCH",
                             "QXD_IDC_FINISH_CHOICE_STAPLE_TYPE", "QXD_IDC_FINISH_CHOICE_PUNCH_TYPE"}) {
        EXPECT_NE(mfp.Node(name), nullptr) << name;
        EXPECT_NE(mfp.Node(name)->typeWord, 0x2000) << name;
        // The node exists on the printer as well, so finding it does not show that the feature is
        // offered; the type word has to be looked at.
        ASSERT_NE(mono.Node(name), nullptr) << name;
        EXPECT_EQ(mono.Node(name)->typeWord, 0x2000) << name;  // TypeUnknown
    }
    // Colour: a choice on the copier; on the printer a hidden choice (absent to the user)
    // whose only value is greyscale.
    const ParseModelNode* colour = mfp.Node("QXD_IDC_PRESET_CHOICE_COLOR");
    ASSERT_NE(colour, nullptr);
    // Comparing vectors checks the number and the order of the choices too: colour first, then
    // mono, and nothing else.
    EXPECT_EQ(ChoiceCodes(colour), (std::vector<WORD>{ValueOf("IDS_COLOR"), ValueOf("IDS_MONO")}));
    const ParseModelNode* monoColour = mono.Node("QXD_IDC_PRESET_CHOICE_COLOR");
    ASSERT_NE(monoColour, nullptr);
    EXPECT_EQ(monoColour->typeWord, 0x2001);  // PickOne|TypeUnknown
    EXPECT_EQ(ChoiceCodes(monoColour), (std::vector<WORD>{ValueOf("IDS_MONO")}));
    // The machine-colour setting: present on the copier, of unknown type on the printer.
    ASSERT_NE(mfp.Node("QXD_MachineColor"), nullptr);
    ASSERT_NE(mono.Node("QXD_MachineColor"), nullptr);
    EXPECT_EQ(mono.Node("QXD_MachineColor")->typeWord, 0x2000);
    // Both resolutions on both.
    for (const ParsedModel* m : {&mfp, &mono})
        EXPECT_EQ(ChoiceCodes(m->Node("QXD_PrintQuality")),
                  (std::vector<WORD>{ValueOf("DMRESO_600DPI"), ValueOf("DMRESO_1200DPI")}));
    // Fonts.
    EXPECT_EQ(mfp.State()->HeaderLong(kImgDeviceFontCount), 8);
    EXPECT_EQ(mfp.State()->HeaderLong(kImgFontCartridgeCount), 2);
    EXPECT_EQ(mono.State()->HeaderLong(kImgDeviceFontCount), 5);
    EXPECT_EQ(mono.State()->HeaderLong(kImgFontCartridgeCount), 1);
}

// Two nodes share one name key and differ in their variant field: 0 carries the binding command, 1
// the booklet command.
TEST(ReferenceModelFeatures, BookletCommandIsAVariantOfTheBindingEdge) {
    for (const ReferenceModel& m : {kColourMfp, kMonoPrinter}) {
        SCOPED_TRACE(m.file);
        ParsedModel model(m);
        ASSERT_NE(model.State(), nullptr);
        const SHORT key = KeyOf("QXD_IDC_EDIT_CHOICE_DUPLEX_TYPE");
        const ParseModelNode* base = model.FindNode(key, 0);
        const ParseModelNode* booklet = model.FindNode(key, 1);
        ASSERT_NE(base, nullptr);
        ASSERT_NE(booklet, nullptr);
        EXPECT_EQ(booklet->values, base->values) << "the variant shares the list of edges";
        ASSERT_NE(base->optionCommand, nullptr);
        ASSERT_NE(booklet->optionCommand, nullptr);
        EXPECT_STREQ(base->optionCommand->prefix, "@PJL SET BINDING=");
        EXPECT_STREQ(booklet->optionCommand->prefix, "@PJL SET BOOKLET=");
        EXPECT_STREQ(booklet->optionCommand->suffix, "\n");
        // The variant's default is the first booklet edge.
        const std::vector<WORD> edges = ChoiceCodes(base);
        // The index becomes a subscript on the next line, so one out of range must end the test
        // here. The base node's list serves both nodes, as their values pointers are equal.
        ASSERT_LT(booklet->currentIndex, edges.size());
        EXPECT_EQ(edges[booklet->currentIndex], ValueOf("IDB_E_BOO_AL_P"));
        EXPECT_EQ(edges[base->currentIndex], ValueOf("IDB_E_DUP_L_P"));
    }
}

// Job information: the texts the job header carries, with their limits.
TEST(ReferenceModelFeatures, JobTextsHaveTheirLengthsKindsAndFlags) {
    struct Case {
        const char* model;
        const char* setting;
        // The user ID shows why the flags are listed per model: length 8 and kind 2 on both, but
        // flags 0x200 on the copier and 0x400 on the printer.
        SHORT maxLength, kind, flags;
    };
    const Case cases[] = {
        {kColourMfp.file, "QXD_IDC_PRINTTYPE_EDIT_USERID", 8, 2, 0x200},
        {kColourMfp.file, "QXD_IDC_PRINTTYPE_EDIT_PASSWORD", 4, 4, 0x100},
        {kColourMfp.file, "QXD_IDC_PRINTTYPE_EDIT_DOCUMENT", 16, 1, 0},
        {kMonoPrinter.file, "QXD_IDC_PRINTTYPE_EDIT_USERID", 8, 2, 0x400},
        {kMonoPrinter.file, "QXD_IDC_PRINTTYPE_EDIT_DOCUMENT", 16, 8, 0},
        {kMonoPrinter.file, "QXD_IDC_PRINTTYPE_EDIT_OWNER", 16, 0x10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.setting);
        ParsedModel model({c.model, ""});
        ASSERT_NE(model.State(), nullptr);
        const ParseModelNode* node = model.Node(c.setting);
        ASSERT_NE(node, nullptr);
        // With this type word the values pointer leads to a single string record, which the cast
        // below depends on.
        EXPECT_EQ(node->typeWord, 0x10);
        auto* rec = static_cast<const ParseString*>(node->values);
        ASSERT_NE(rec, nullptr);
        EXPECT_EQ(rec->maxLength, c.maxLength);
        EXPECT_EQ(rec->kind, c.kind);
        EXPECT_EQ(rec->flags, c.flags);
    }
}

// The job header group: the UEL line and PJL lines first, the language switch last,
// with every one of the five command groups present.
TEST(ReferenceModelCommands, JobHeaderStartsWithUelAndEndsWithTheLanguageSwitch) {
    for (const ReferenceModel& m : {kColourMfp, kMonoPrinter}) {
        SCOPED_TRACE(m.file);
        ParsedModel model(m);
        ASSERT_NE(model.State(), nullptr);
        for (size_t slot : {kImgJobStart, kImgJobEnd, kImgDocReset, kImgPageStart, kImgPageEnd})
            EXPECT_NE(model.State()->HeaderPointer(slot), nullptr) << slot;
        // Gathers the numbered strings so that the header's entries, which hold only a number, can
        // be matched to their text. If a number occurred twice, emplace would keep the first text.
        std::map<LONG, std::string> strings;
        for (const CommandStringRecord* c = model.State()->commandStrings; c; c = c->next)
            strings.emplace(c->number, c->text);
        // Looking up a number that is not in the map yields an empty string, so a missing string
        // shows up as a failed comparison.
        EXPECT_EQ(strings[1], "\x1B%-12345X@PJL\n");
        EXPECT_EQ(strings[3], "@PJL ENTER LANGUAGE=QSVL\n");
        EXPECT_EQ(strings[5], "\x1B%-12345X");

        auto* job = static_cast<const ParseCommandGroup*>(model.State()->HeaderPointer(kImgJobStart));
        ASSERT_NE(job, nullptr);
        // Only the entries directly in the group's list are gathered; commands nested inside a
        // conditional entry are not counted below.
        std::vector<const ParseCommandEntry*> entries;
        for (const ParseCommandEntry* e = job->thenList; e; e = e->next) entries.push_back(e);
        // Also guarantees that front() and back() have an entry to return.
        ASSERT_GT(entries.size(), 10u);
        // Kind 2 marks a string entry and must be confirmed before the cast. Number 1 is the UEL
        // and PJL line checked above, and number 3 at the end is the language switch.
        ASSERT_EQ(entries.front()->kind, 2u);
        EXPECT_EQ(reinterpret_cast<const ParseStringEntry*>(entries.front())->number, 1);
        ASSERT_EQ(entries.back()->kind, 2u);
        EXPECT_EQ(reinterpret_cast<const ParseStringEntry*>(entries.back())->number, 3);
        size_t fonts = 0, conditionals = 0, settings = 0;
        for (const ParseCommandEntry* e : entries) {
            // Each comparison adds 1 or 0, giving a tally per kind; string entries, kind 2, are
            // left out.
            fonts += e->kind == 4;
            conditionals += e->kind == 3;
            settings += e->kind == 1;
        }
        // These are lower bounds, so a model may gain settings or conditions without a change
        // here.
        EXPECT_GE(settings, 10u);
        EXPECT_GE(conditionals, 3u);
        // The font line stands directly in the copier's header, inside an unconditional
        // entry in the printer's.
        EXPECT_EQ(fonts, std::strcmp(m.file, kColourMfp.file) == 0 ? 1u : 0u);
    }
}

}  // namespace
