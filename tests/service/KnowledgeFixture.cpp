// Every test of this program runs with the service's knowledge loaded, as ornex-answerd has
// it before it takes its first connection.
#include "KnowledgeBase.h"

#include <gtest/gtest.h>

namespace {

class KnowledgeEnvironment : public testing::Environment {
public:
    void SetUp() override {
        answerd::KnowledgeOptions options;
        options.dataDir = ORNEX_DATA_DIR;
        std::string error;
        ASSERT_TRUE(answerd::LoadKnowledge(options, error)) << error;
    }
};

const testing::Environment* const kKnowledge =
    testing::AddGlobalTestEnvironment(new KnowledgeEnvironment);

} // namespace
