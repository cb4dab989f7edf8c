// The data folders the program and its service look in, in order, for the places a program
// runs from: a build tree, an install prefix, a throwaway root, the file system's root.
#include "core/DataFolders.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace ornex::data;

// With an empty envDir a row expects two folders; EnvironmentFirst expects three, its envDir
// unchanged in front of them.
struct CandidateRow {
    const char* name;
    std::string envDir;
    std::string programDir;
    std::vector<std::string> folders;
};

void PrintTo(const CandidateRow& row, std::ostream* os) {
    *os << row.name;
}

class DataFolderTable : public testing::TestWithParam<CandidateRow> {};

TEST_P(DataFolderTable, EnvironmentThenBuildTreeThenPrefix) {
    const CandidateRow& row = GetParam();
    // Vectors compare element by element, so a missing, extra or reordered folder fails the row.
    EXPECT_EQ(DataFolderCandidates(row.envDir, row.programDir), row.folders);
}

// Both fixed names hang off the parent of programDir: /tmp/ob/shell gives /tmp/ob, hence
// /tmp/ob/ornex-data, then /tmp/ob/share/ornex. The edge rows pin how that parent is found: a
// closing slash adds no component, /bin leaves the root without a doubled slash, and a bare bin
// leaves a dot.
INSTANTIATE_TEST_SUITE_P(
    Rows, DataFolderTable,
    testing::Values(
        CandidateRow{
            "BuildTree", "", "/tmp/ob/shell", {"/tmp/ob/ornex-data", "/tmp/ob/share/ornex"}},
        CandidateRow{"InstalledPrefix",
                     "",
                     "/home/u/.local/bin",
                     {"/home/u/.local/ornex-data", "/home/u/.local/share/ornex"}},
        CandidateRow{"EnvironmentFirst",
                     "/srv/pages",
                     "/usr/bin",
                     {"/srv/pages", "/usr/ornex-data", "/usr/share/ornex"}},
        CandidateRow{
            "TrailingSlash", "", "/opt/o/bin/", {"/opt/o/ornex-data", "/opt/o/share/ornex"}},
        CandidateRow{"ProgramAtRoot", "", "/bin", {"/ornex-data", "/share/ornex"}},
        CandidateRow{"RelativeProgram", "", "bin", {"./ornex-data", "./share/ornex"}}),
    [](const testing::TestParamInfo<CandidateRow>& info) { return info.param.name; });

// The last two folders are joined by "or", earlier ones by a comma.
TEST(DescribeFolders, NamesEveryFolderTried) {
    EXPECT_EQ(DescribeFolders({"/a"}), "/a");
    EXPECT_EQ(DescribeFolders({"/a", "/b"}), "/a or /b");
    EXPECT_EQ(DescribeFolders({"/a", "/b", "/c"}), "/a, /b or /c");
}

} // namespace
