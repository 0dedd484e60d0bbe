// What the open-file dialog for the chat log offers in every toolkit: the
// folder it opens in, and its filter as name filters.
#include "log_file_choice.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace tallowick::ui;

namespace {

const std::u16string kHome = u"/home/player";

struct FolderCase {
    const char* name;
    std::vector<std::u16string> folders; // the folders that exist
    std::u16string opensIn;
};

class InitialFolder : public ::testing::TestWithParam<FolderCase> {};

// The game's folder first, then the game inside the default Wine prefix,
// then the home folder.
TEST_P(InitialFolder, GameThenWineThenHome) {
    const std::set<std::u16string> folders(GetParam().folders.begin(), GetParam().folders.end());
    std::vector<std::u16string> asked;
    const std::u16string folder = InitialLogFolder(kHome, [&](std::u16string_view path) {
        asked.emplace_back(path);
        return folders.count(std::u16string(path)) != 0;
    });
    EXPECT_TRUE(folder == GetParam().opensIn);
    EXPECT_FALSE(asked.empty());
    EXPECT_TRUE(asked.front() == kGameLogFolder);
}

const std::u16string kWineGame = kHome + std::u16string(kGameLogFolderInWine);

INSTANTIATE_TEST_SUITE_P(
    Cases, InitialFolder,
    ::testing::Values(
        FolderCase{"nothing_installed_home", {kHome}, kHome},
        FolderCase{"wine_prefix_without_the_game_home", {kHome, kHome + u"/.wine/drive_c"}, kHome},
        FolderCase{"the_game_in_wine", {kHome, kWineGame}, kWineGame},
        FolderCase{"the_game_itself", {std::u16string(kGameLogFolder)},
                   std::u16string(kGameLogFolder)},
        FolderCase{"the_game_before_wine", {std::u16string(kGameLogFolder), kWineGame},
                   std::u16string(kGameLogFolder)}),
    [](const ::testing::TestParamInfo<FolderCase>& c) { return std::string(c.param.name); });

struct NameFilterCase {
    const char* name;
    std::u16string_view filter;
    std::u16string_view nameFilters;
};

class NameFilters : public ::testing::TestWithParam<NameFilterCase> {};

// Descriptions without their blanks; each pattern in both cases, after the
// patterns as written; "*.*" as "*".
TEST_P(NameFilters, BothCasesAndEveryFile) {
    EXPECT_TRUE(NameFilterList(GetParam().filter) == GetParam().nameFilters);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NameFilters,
    ::testing::Values(
        NameFilterCase{"the_window_s", kLogFileFilter,
                       u"Log Files(*.LOG, *.txt) (*.LOG *.TXT *.log *.txt);;All Files(*.*) (*)"},
        NameFilterCase{"lower_case_written", u"Text|*.txt||", u"Text (*.txt *.TXT)"},
        NameFilterCase{"mixed_case_gains_both", u"Log|*.Log||", u"Log (*.Log *.log *.LOG)"},
        NameFilterCase{"no_letters", u"Any|*||", u"Any (*)"},
        NameFilterCase{"empty", u"||", u""}),
    [](const ::testing::TestParamInfo<NameFilterCase>& c) { return std::string(c.param.name); });

struct NulSeparatedCase {
    const char* name;
    std::u16string_view filter;
    std::u16string nulSeparated;
};

class NulSeparated : public ::testing::TestWithParam<NulSeparatedCase> {};

// Descriptions as written, patterns joined by ";" without blanks, a NUL
// after each, and an empty entry at the end.
TEST_P(NulSeparated, EachPartEndsWithANul) {
    EXPECT_TRUE(NulSeparatedFilter(GetParam().filter) == GetParam().nulSeparated);
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Cases, NulSeparated,
    ::testing::Values(
        NulSeparatedCase{"the_window_s", kLogFileFilter,
                         u"Log Files(*.LOG, *.txt) \0*.LOG;*.TXT\0 All Files(*.*)\0*.*\0\0"s},
        NulSeparatedCase{"one_entry", u"Text| *.txt ||", u"Text\0*.txt\0\0"s},
        NulSeparatedCase{"empty", u"||", u"\0"s}),
    [](const ::testing::TestParamInfo<NulSeparatedCase>& c) { return std::string(c.param.name); });

} // namespace
