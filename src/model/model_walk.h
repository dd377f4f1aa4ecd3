#pragma once

#include <concepts>
#include <memory>
#include <type_traits>
#include <vector>

#include "model/tune.h"

// The one walk of the model: the staves, bars or symbols below a list of tunes, a tune, a section,
// a staff or a bar, in score order.
namespace ModelWalk {

inline const std::vector<std::unique_ptr<CTune>>& ChildrenOf(const std::vector<std::unique_ptr<CTune>>& tunes)
{
    return tunes;
}
inline const std::vector<std::unique_ptr<CSection>>& ChildrenOf(const CTune& tune) { return tune.GetSections(); }
inline const std::vector<std::unique_ptr<CStaff>>& ChildrenOf(const CSection& section) { return section.GetStaves(); }
inline const std::vector<std::unique_ptr<CBar>>& ChildrenOf(const CStaff& staff) { return staff.GetBars(); }
inline const std::vector<std::unique_ptr<CMusicSymbol>>& ChildrenOf(const CBar& bar) { return bar.GetSymbols(); }

// Hands each Node below parent to visit until visit returns true; true when it did.
template <typename Node, typename Parent, typename Visit>
bool Walk(const Parent& parent, Visit& visit)
{
    for (const auto& child : ChildrenOf(parent)) {
        using Child = typename std::remove_cvref_t<decltype(child)>::element_type;
        if constexpr (std::is_same_v<Child, Node>) {
            if (visit(*child)) {
                return true;
            }
        } else if (Walk<Node>(*child, visit)) {
            return true;
        }
    }
    return false;
}

template <typename Node, typename Parent, typename Visit>
void ForEach(const Parent& parent, Visit& visit)
{
    auto every = [&](Node& node) {
        visit(node);
        return false;
    };
    Walk<Node>(parent, every);
}

}  // namespace ModelWalk

template <typename Root, typename Visit>
void ForEachStaff(const Root& root, Visit&& visit)
{
    ModelWalk::ForEach<CStaff>(root, visit);
}

template <typename Root, typename Visit>
void ForEachBar(const Root& root, Visit&& visit)
{
    ModelWalk::ForEach<CBar>(root, visit);
}

template <typename Root, typename Visit>
void ForEachSymbol(const Root& root, Visit&& visit)
{
    ModelWalk::ForEach<CMusicSymbol>(root, visit);
}

// The first symbol that passes the test, or null; the walk stops there.
template <typename Root, std::predicate<CMusicSymbol&> Test>
CMusicSymbol* FindSymbol(const Root& root, Test&& test)
{
    CMusicSymbol* found = nullptr;
    auto first = [&](CMusicSymbol& symbol) {
        if (test(symbol)) {
            found = &symbol;
            return true;
        }
        return false;
    };
    ModelWalk::Walk<CMusicSymbol>(root, first);
    return found;
}
