#pragma once

#include <cstddef>
#include <string>

// A readable test name for one row of a case table: its position and its description in the letters,
// digits and underscores a test name may hold ("7_a_repeat_starts_at_its_sign").
std::string CaseName(std::size_t index, const std::string& description);

// The name generator for a table whose rows describe themselves in a member `what`.
struct CaseNameFromWhat {
    template <class ParamInfo>
    std::string operator()(const ParamInfo& info) const
    {
        return CaseName(info.index, info.param.what);
    }
};
