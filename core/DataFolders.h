// Where the program and its answer service look for the read-only files they ship (the home
// page, countries.tsv, planets.tsv ...): the same folders, in the same order, for both.
#pragma once

#include <string>
#include <vector>

namespace ornex::data {

// Names a data folder that replaces every other (a development copy, a test's own).
inline constexpr char kDataDirEnv[] = "ORNEX_DATA_DIR";
// At the top of every build tree CMake makes a link of this name to the source tree's data
// folder, so a program built anywhere finds its data one folder up from its own.
inline constexpr char kBuildTreeLink[] = "ornex-data";
// Beside an installed program's bin/.
inline constexpr char kInstalledFolder[] = "share/ornex";

// The folders to try, in order, for a program whose executable is in programDir: envDir
// (the value of ORNEX_DATA_DIR; skipped when empty), the build tree's link, then the
// install prefix's share/ornex. The first that holds the file a program needs is its
// data folder.
std::vector<std::string> DataFolderCandidates(const std::string& envDir,
                                              const std::string& programDir);

// "A, B or C": the folders tried, for a message that says where the data was looked for.
std::string DescribeFolders(const std::vector<std::string>& folders);

} // namespace ornex::data
