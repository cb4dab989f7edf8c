// Where ornex-answerd's data files (countries.tsv, planets.tsv) are when --data does not say:
// the folders the program itself looks in (core/DataFolders.h), in the same order.
#pragma once

#include <string>
#include <vector>

namespace answerd {

// The first of the candidate folders for the executable at programPath (and envDir, the
// value of ORNEX_DATA_DIR, or empty) that holds countries.tsv; empty when none does.
// tried receives every folder looked in, in order.
std::string FindDataFolder(const std::string& programPath, const std::string& envDir,
                           std::vector<std::string>& tried);

} // namespace answerd
