#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

class CBar;
class CLayoutContext;
class CStaff;
class CTune;

// Builds one bar at (x, y), updating the running time-line flags.
std::unique_ptr<CBar> BuildBar(CLayoutContext& ctx, std::string_view barText, int x, int y, std::uint16_t& flags,
                               CStaff* staff, CTune* tune);
