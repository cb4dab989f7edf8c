// Names the rows of a parameterised test after their name field.
#pragma once

#include <ostream>
#include <string>

#include <gtest/gtest.h>

struct RowName {
    template <class Row> std::string operator()(const testing::TestParamInfo<Row>& info) const {
        return info.param.name;
    }
};

// Rows print as their name in failure messages.
#define PRINT_ROW_AS_NAME(Row)                                                                     \
    inline void PrintTo(const Row& row, std::ostream* os) {                                        \
        *os << row.name;                                                                           \
    }
