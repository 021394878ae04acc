// The lists the document and device pages fill from the reference models: each offers its
// choices on both printers, and its default is one of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "reference_model_fixture.h"

namespace {

struct PageList {
    const char* control;
    std::vector<const char*> choices;  // each must be offered
    const char* defaultValue;          // "" when either printer keeps its own default
};

const PageList kPageLists[] = {
    {"QXD_IDC_BASIC_CHOICE_SCALE_TYPE", {"IDS_SCALE_ZOOM", "IDS_SCALE_PAPER", "IDS_SCALE_INDEPENDENCE"}, "IDS_SCALE_ZOOM"},
    {"QXD_IDC_OTHERS_CHOICE_EMULATION", {"IDS_EMULATION_NONE", "IDS_EMULATION_BEFORE"}, "IDS_EMULATION_NONE"},
    {"QXD_IDC_PRINTQUALITY_CHOICE_USER_TYPE", {"IDS_QUALITY_KEY1", "IDS_QUALITY_KEY2"}, "IDS_QUALITY_KEY1"},
    {"QXD_IDC_OPTION_CHOICE_TOTALRAM", {"IDS_OPTION_RAM64", "IDS_OPTION_RAM128", "IDS_OPTION_RAM256"}, ""},
};

class ReferencePageLists : public ::testing::TestWithParam<ReferenceModel> {};

TEST_P(ReferencePageLists, EachListOffersItsChoicesAndDefaultsToOne) {
    ParsedModel model(GetParam());
    ASSERT_NE(model.State(), nullptr);
    for (const PageList& list : kPageLists) {
        SCOPED_TRACE(list.control);
        const ParseModelNode* node = model.Node(list.control);
        ASSERT_NE(node, nullptr);
        const std::vector<WORD> codes = ChoiceCodes(node);
        EXPECT_GE(codes.size(), list.choices.size());
        for (const char* choice : list.choices) EXPECT_NE(Choice(node, choice), nullptr) << choice;
        // No choice is offered twice.
        std::vector<WORD> sorted = codes;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
        if (list.defaultValue[0] != 0) {
            const std::string line = std::string("*Default") + list.control + ": " + list.defaultValue + "\n";
            EXPECT_NE(model.Text().find(line), std::string::npos) << line;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Models, ReferencePageLists, ::testing::Values(kColourMfp, kMonoPrinter),
                         [](const ::testing::TestParamInfo<ReferenceModel>& info) {
                             return std::string(info.param.file).substr(0, 9);
                         });

}  // namespace
