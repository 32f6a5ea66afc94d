#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

// Names for the cases of parameterised tests, so that a case keeps its name from
// build to build and `ctest -R` can pick it (CMake discovers tests with
// NO_PRETTY_VALUES; see tests/CMakeLists.txt).

// A case named by its input: letters and digits as they are, every other byte
// (of the UTF-8) as _XX in hex, so two inputs never share a name; "Empty" for "".
std::string TestNameFromText(std::string_view text);
std::string TestNameFromText(std::u16string_view text);

// A case named by a title: its words run together, each capitalised
// ("three bytes, no pad" gives ThreeBytesNoPad).
std::string TestNameFromTitle(std::string_view title);

// The name generator for cases with a `name` member holding their title.
struct CaseTitle {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const
    {
        return TestNameFromTitle(info.param.name);
    }
};
