/*
 * Lists the candidate data folders in order and words them for a message. Everything is string
 * work: no folder is checked for existence.
 */
#include "core/DataFolders.h"

namespace ornex::data {

namespace {

// The parent of a program's own folder, without touching the file system: "a/b" -> "a".
std::string ParentOf(const std::string& dir) {
    std::string path = dir;
    // "/opt/bin/" must lose its last slash to give "/opt"; the size test keeps "/" itself.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        // "." and ".." have no name to strip, so they climb by adding "..".
        if (path == ".")
            return "..";
        return path == ".." ? "../.." : ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Join(const std::string& dir, const std::string& name) {
    // The root already ends in a slash.
    return dir == "/" ? "/" + name : dir + "/" + name;
}

} // namespace

std::vector<std::string> DataFolderCandidates(const std::string& envDir,
                                              const std::string& programDir) {
    std::vector<std::string> folders;
    if (!envDir.empty())
        folders.push_back(envDir);
    // An empty programDir counts as the current folder, giving "../ornex-data" first.
    const std::string parent = ParentOf(programDir.empty() ? std::string(".") : programDir);
    folders.push_back(Join(parent, kBuildTreeLink));
    folders.push_back(Join(parent, kInstalledFolder));
    return folders;
}

std::string DescribeFolders(const std::vector<std::string>& folders) {
    std::string text;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        if (i > 0)
            text += i + 1 == folders.size() ? " or " : ", ";
        text += folders[i];
    }
    return text;
}

} // namespace ornex::data
