#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

class CLayoutContext;
class CSection;
class CStaff;
class CTune;

// Builds a staff and its geometry from the staff text.
class CStaffBuilder {
public:
    static std::unique_ptr<CStaff> Build(CLayoutContext& ctx, std::string_view staffText, int x, int y,
                                         std::uint16_t& flags, CTune* tune, CSection* section);
};
