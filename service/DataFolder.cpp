/*
 * Picks the data folder by testing each candidate in order for a regular file named countries.tsv.
 */
#include "DataFolder.h"

#include "core/DataFolders.h"

#include <sys/stat.h>

namespace answerd {

std::string FindDataFolder(const std::string& programPath, const std::string& envDir,
                           std::vector<std::string>& tried) {
    const std::size_t slash = programPath.rfind('/');
    const std::string programDir = slash == std::string::npos ? "." : programPath.substr(0, slash);
    tried = ornex::data::DataFolderCandidates(envDir, programDir);
    for (const std::string& folder : tried) {
        // tried already holds the whole candidate list here, including folders after the match.
        struct stat info {};
        if (stat((folder + "/countries.tsv").c_str(), &info) == 0 && S_ISREG(info.st_mode))
            return folder;
    }
    return {};
}

} // namespace answerd
