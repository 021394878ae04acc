// What the reference models' messages say to a person. A message shown with Yes and No
// buttons asks a question, so its text carries one; a message whose answer changes a setting
// says what the answer changes. Checked in both string modules of the product.
#include <gtest/gtest.h>

#include <platform/resources.h>
#include <platform/windows.h>

#include <cstddef>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "machine_root.h"
#include "settings/message_table.h"
#include "test_paths.h"

namespace {

const char* const kModules[] = {"QXRESUS.DLL", "QXRESGM.DLL"};

// One message of a model's "*Alert" entries: { JUDGE MESSAGE ICON BUTTONS TIMING ANSWERS }.
struct ModelAlert {
    std::string model;
    std::string message;
    std::string buttons;
};

std::vector<ModelAlert> AlertsOf(const char* model) {
    const std::string text = ReferenceModelText(model);
    EXPECT_FALSE(text.empty()) << model;
    std::vector<ModelAlert> alerts;
    for (size_t at = text.find("\n*Alert "); at != std::string::npos; at = text.find("\n*Alert ", at + 1)) {
        const size_t open = text.find('{', at);
        const size_t close = open == std::string::npos ? open : text.find('}', open);
        if (close == std::string::npos) break;
        std::istringstream words(text.substr(open + 1, close - open - 1));
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        EXPECT_EQ(w.size() % 6, 0u) << model << ": an alert entry of " << w.size() << " words";
        for (size_t i = 0; i + 6 <= w.size(); i += 6) alerts.push_back({model, w[i + 1], w[i + 3]});
    }
    return alerts;
}

class AlertTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kModules) {
            const std::u16string wide(name, name + std::char_traits<char>::length(name));
            HMODULE m = LoadLibraryW(wide.c_str());
            ASSERT_NE(m, nullptr) << name;
            modules_.push_back(m);
        }
    }
    void TearDown() override {
        for (HMODULE m : modules_) FreeLibrary(m);
    }
    // The text of a message, by its name, from the module of the i-th language.
    std::string Text(size_t language, const std::string& message) const {
        const MessageRow* row = CfgFindMessageByName(nullptr, message.c_str());
        EXPECT_NE(row, nullptr) << message;
        if (row == nullptr) return {};
        WCHAR text[1025] = {};
        const int n = LoadStringW(modules_[language], row->stringId, text, 1025);
        EXPECT_GT(n, 0) << message << " in " << kModules[language];
        std::string narrow;
        for (int i = 0; i < n; ++i) narrow.push_back(text[i] < 0x80 ? static_cast<char>(text[i]) : '~');
        return narrow;
    }

    ScopedMachineRoot root_;
    std::vector<HMODULE> modules_;
};

TEST_F(AlertTextsTest, EveryYesNoMessageOfTheReferenceModelsAsksAQuestion) {
    std::set<std::string> asked;
    for (const char* model : {"QSVLC4525.PPD", "QSVLM4020.PPD"})
        for (const ModelAlert& alert : AlertsOf(model)) {
            if (alert.buttons != "MB_YESNO" && alert.buttons != "MB_YESNOCANCEL") continue;
            asked.insert(alert.message);
            for (size_t language = 0; language < modules_.size(); ++language) {
                const std::string text = Text(language, alert.message);
                EXPECT_NE(text.find('?'), std::string::npos)
                    << alert.model << ": " << alert.message << " is answered " << alert.buttons << " but says, in "
                    << kModules[language] << ": " << text;
            }
        }
    // Yes and No both refuse a control's change (its old value comes back before the answer's
    // resolution runs), so a question whose answer keeps the person's choice asks OK or Cancel.
    // Only the resolution question, which a module asks after it changed the setting, is a
    // Yes/No question.
    EXPECT_EQ(asked, std::set<std::string>{"QXD_ResolutionSizeOverMessage"});
}

// A message that tells the person which button to choose ("Choose No to ...", "or Cancel to
// ...") is shown with that button.
TEST_F(AlertTextsTest, EveryButtonAMessageNamesIsOneOfItsButtons) {
    struct Buttons {
        const char* style;
        std::set<std::string> names;
    };
    const Buttons styles[] = {
        {"MB_OK", {"OK"}},
        {"MB_OKCANCEL", {"OK", "Cancel"}},
        {"MB_YESNO", {"Yes", "No"}},
        {"MB_YESNOCANCEL", {"Yes", "No", "Cancel"}},
        {"MB_RETRYCANCEL", {"Retry", "Cancel"}},
        {"MB_ABORTRETRYIGNORE", {"Abort", "Retry", "Ignore"}},
    };
    const char* const names[] = {"OK", "Cancel", "Yes", "No", "Retry", "Abort", "Ignore"};
    size_t named = 0;
    for (const char* model : {"QSVLC4525.PPD", "QSVLM4020.PPD"})
        for (const ModelAlert& alert : AlertsOf(model)) {
            const std::set<std::string>* offered = nullptr;
            for (const Buttons& b : styles)
                if (alert.buttons == b.style) offered = &b.names;
            ASSERT_NE(offered, nullptr) << alert.model << ": " << alert.message << " " << alert.buttons;
            const std::string text = Text(0, alert.message);
            for (const char* name : names)
                for (const std::string& lead : {std::string("Choose "), std::string("or ")}) {
                    if (text.find(lead + name + " ") == std::string::npos) continue;
                    ++named;
                    EXPECT_EQ(offered->count(name), 1u) << alert.model << ": " << alert.message << " names " << name
                                                         << " but is answered " << alert.buttons << ": " << text;
                }
        }
    EXPECT_GT(named, 0u) << "the resolution question names its buttons";
}

TEST_F(AlertTextsTest, MessagesSayWhatTheirAnswerChanges) {
    struct Row {
        const char* message;
        const char* says;  // a word every language's text carries
        const char* why;
    };
    const Row rows[] = {
        {"QXD_ProofMarkMessage", "2", "sample print raises the copies to 2"},
        {"QXD_ResolutionSizeOverMessage", "600", "Yes prints at 600 dpi"},
        {"QXD_ResolutionSizeOverMessage", "1200", "the paper does not fit at 1200 dpi"},
        {"QXD_SecurityMarkMessage", "1200", "OK turns toner save off to print at 1200 dpi"},
        {"QXD_SecurityMarkMessage", "600", "Cancel keeps toner save at 600 dpi"},
    };
    for (const Row& row : rows)
        for (size_t language = 0; language < modules_.size(); ++language) {
            const std::string text = Text(language, row.message);
            EXPECT_NE(text.find(row.says), std::string::npos)
                << row.message << " in " << kModules[language] << " (" << row.why << "): " << text;
        }
}

}  // namespace
