#include "platform/face_substitutes.h"

#include <cctype>

namespace {
struct CFaceSubstitute {
    std::string_view face;
    std::string_view substitute;
};

// Faces drawn to the same widths as the face they replace.
constexpr CFaceSubstitute kSubstitutes[] = {
    {"Times New Roman", "Liberation Serif"},
    {"Times New Roman", "Tinos"},
    {"Arial", "Liberation Sans"},
    {"Arial", "Arimo"},
    {"Courier New", "Liberation Mono"},
    {"Courier New", "Cousine"},
};

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}
}  // namespace

bool IsAcceptedFaceName(std::string_view requested, std::string_view resolved)
{
    if (requested.empty()) {
        return false;
    }
    if (SameName(requested, resolved)) {
        return true;
    }
    for (const CFaceSubstitute& entry : kSubstitutes) {
        if (SameName(requested, entry.face) && SameName(resolved, entry.substitute)) {
            return true;
        }
    }
    return false;
}
