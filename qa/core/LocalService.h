// The program's own answer service (ornex-answerd): where its executable is looked for, and
// the line by which it says where it listens.
#pragma once

#include "qa/core/ServiceEndpoint.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qa {

inline constexpr const char LOCAL_SERVICE_PROGRAM[] = "ornex-answerd";

// Paths to try, in order, for a program whose own executable is in programDir: beside it,
// in the build tree's service/ beside its shell/, then in installBinDir (the install
// prefix's bin; empty: none).
std::vector<std::string> LocalServiceCandidates(const std::string& programDir,
                                                const std::string& installBinDir);

// The endpoint of "ornex-answerd listening on HOST:PORT" (HOST an address, IPv6 in
// brackets), trailing CR LF allowed; nullopt for any other line.
std::optional<QaEndpoint> ParseListeningLine(std::string_view line);

} // namespace qa
