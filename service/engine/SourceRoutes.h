// Which sources answer each kind of question, from what each source lists, and the check the
// engine makes before it answers anything: every kind has a source, no two sources take a
// kind at the same turn, and every sentence a source lists has its words.
#pragma once

#include "SourceKinds.h"

#include <string>
#include <vector>

namespace answerd {

class SourceRoutes {
public:
    // sources: what each source lists, by index. Fills the routes and returns what is wrong,
    // one line each; empty when nothing is.
    std::string Build(const std::vector<const SourceKinds*>& sources);

    // The indexes of the sources of a kind of question, in their turn.
    const std::vector<std::size_t>& For(Ask ask) const;

private:
    std::vector<std::vector<std::size_t>> m_routes;
};

} // namespace answerd
