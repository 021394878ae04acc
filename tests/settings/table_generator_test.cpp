// Tests of the table generator: it accepts the tables as they are and refuses broken ones
// with a reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "qsvl/tables.h"
#include "settings/name_tables.h"
#include "table_rows.h"
#include "test_paths.h"

namespace {

using namespace table_rows;

// ---------------------------------------------------------------- the generator's checks

namespace fs = std::filesystem;

// A copy of the table folder in a temporary folder, changed by the test, then handed
// to the generator; the generator must refuse a broken table with a message.
class TableGeneratorTest : public ::testing::Test {
public:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("qsvl_tables_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "in");
        const fs::path src = fs::path(SourcePath("src/code64/common/settings/tables"));
        for (const auto& entry : fs::directory_iterator(src))
            if (entry.path().extension() == ".tsv" || entry.path().extension() == ".py")
                fs::copy_file(entry.path(), dir_ / "in" / entry.path().filename());
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Edits the columns of the row of controls.tsv with the control id (the fourth column).
    void EditControl(const std::string& id, const std::function<void(std::vector<std::string>&)>& edit) {
        EditRowWhere("controls.tsv", 3, id, edit);
    }

    // Replaces the line of a table whose first column equals `first` by `edit` of its columns.
    void EditRow(const std::string& table, const std::string& first, const std::function<void(std::vector<std::string>&)>& edit) {
        EditRowWhere(table, 0, first, edit);
    }

    // Replaces the first line of a table whose column `column` equals `first` by `edit` of its columns.
    void EditRowWhere(const std::string& table, size_t column, const std::string& first,
                      const std::function<void(std::vector<std::string>&)>& edit) {
        std::vector<std::string> lines = Lines(table);
        bool done = false;
        for (size_t i = 1; i < lines.size() && !done; ++i) {
            std::vector<std::string> cells = Split(lines[i]);
            if (cells.size() <= column || cells[column] != first) continue;
            edit(cells);
            lines[i] = Join(cells);
            done = true;
        }
        ASSERT_TRUE(done) << table << " " << first;
        Write(table, lines);
    }

    std::vector<std::string> Lines(const std::string& table) {
        std::ifstream in(dir_ / "in" / table);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    void Write(const std::string& table, const std::vector<std::string>& lines) {
        std::ofstream out(dir_ / "in" / table, std::ios::trunc);
        for (const std::string& line : lines) out << line << "\n";
    }
    static std::vector<std::string> Split(const std::string& line) {
        std::vector<std::string> cells;
        std::stringstream ss(line);
        for (std::string cell; std::getline(ss, cell, '\t');) cells.push_back(cell);
        if (!line.empty() && line.back() == '\t') cells.push_back("");
        return cells;
    }
    static std::string Join(const std::vector<std::string>& cells) {
        std::string s;
        for (size_t i = 0; i < cells.size(); ++i) s += (i ? "\t" : "") + cells[i];
        return s;
    }

    // Runs the generator; returns its exit status and leaves its error text in `message`.
    int Generate(std::string& message) {
        const std::string cmd = "python3 '" + (dir_ / "in" / "gen_tables.py").string() + "' '" + (dir_ / "in").string() +
                                "' '" + (dir_ / "out").string() + "' '" + (dir_ / "ids").string() + "' 2> '" + (dir_ / "err.txt").string() + "'";
        const int status = std::system(cmd.c_str());
        std::ifstream err(dir_ / "err.txt");
        message.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
        return status;
    }

    fs::path dir_;
};

TEST_F(TableGeneratorTest, AcceptsTheTablesAsTheyAre) {
    std::string message;
    ASSERT_EQ(Generate(message), 0) << message;
    EXPECT_TRUE(fs::exists(dir_ / "out" / "table_items.cpp"));
    EXPECT_TRUE(fs::exists(dir_ / "out" / "tables_internal.h"));
    EXPECT_TRUE(fs::exists(dir_ / "ids" / "table_ids.h"));
}

TEST_F(TableGeneratorTest, RefusesBrokenTables) {
    struct Case { const char* what; std::function<void(TableGeneratorTest&)> change; const char* message; };
    const Case cases[] = {
        {"duplicate key", [](TableGeneratorTest& t) { t.EditRow("value_names.tsv", "11", [](auto& c) { c[0] = "10"; }); },
         "duplicate key 10"},
        {"overlap", [](TableGeneratorTest& t) { t.EditRow("items.tsv", "61", [](auto& c) { c[3] = "21"; }); },
         "item 61 overlaps item 60"},
        {"outside", [](TableGeneratorTest& t) { t.EditRow("items.tsv", "1555", [](auto& c) { c[5] = "4087"; }); },
         "outside section 3"},
        {"bit", [](TableGeneratorTest& t) { t.EditRow("items.tsv", "88", [](auto& c) { c[3] = "24"; }); },
         "does not fit a word of 1 bytes"},
        {"order", [](TableGeneratorTest& t) {
             std::vector<std::string> lines = t.Lines("items.tsv");
             std::swap(lines[10], lines[11]);
             t.Write("items.tsv", lines);
         }, "sorted"},
        {"controls", [](TableGeneratorTest& t) {
             std::vector<std::string> lines = t.Lines("pages.tsv");
             std::vector<std::string> cells = Split(lines[1]);
             cells[5] = "41";
             lines[1] = Join(cells);
             t.Write("pages.tsv", lines);
         }, "page 1001 says 41 controls"},
        {"control name", [](TableGeneratorTest& t) {
             // The second control of page 1001 takes the name of the first, which has another id.
             std::vector<std::string> lines = t.Lines("controls.tsv");
             std::vector<std::string> cells = Split(lines[2]);
             cells[2] = Split(lines[1])[2];
             lines[2] = Join(cells);
             t.Write("controls.tsv", lines);
         }, "QXD_IDC_PRESET_ICONLIST names controls 2001 and 3300"},
        // The open columns of the controls: tooltip 14, information message 15, change action 16,
        // lock message 17, lock setting 18; the row of control 3307 carries the action 250 in its limits.
        {"change action", [](TableGeneratorTest& t) { t.EditControl("3307", [](auto& c) { c[16] = "251"; }); },
         "change_action 251 differs from the action 250 of limit_high"},
        {"lock setting name", [](TableGeneratorTest& t) { t.EditControl("3307", [](auto& c) { c[17] = "1"; c[18] = "zdmNoSuchLock"; }); },
         "lock_setting zdmNoSuchLock is not a field name"},
        {"lock without message", [](TableGeneratorTest& t) { t.EditControl("3307", [](auto& c) { c[18] = "dmColor"; }); },
         "needs a lock message"},
        {"tooltip range", [](TableGeneratorTest& t) { t.EditControl("3307", [](auto& c) { c[14] = "65536"; }); },
         "tooltip: 65536 is outside"},
    };
    for (const Case& c : cases) {
        SetUp();
        c.change(*this);
        std::string message;
        EXPECT_NE(Generate(message), 0) << c.what;
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
        EXPECT_FALSE(fs::exists(dir_ / "out" / "table_items.cpp")) << c.what;
    }
}

}  // namespace
