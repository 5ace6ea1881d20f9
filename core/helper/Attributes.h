#pragma once

#include <string>
#include <vector>

namespace Tavel::Core {

// Declarative markers read by development tools; they change nothing at run time. C++ has no
// attributes with parameters, so a marked function names its marker in a constant beside it:
//   static constexpr Tavel::Core::QuickCheckAttribute kCheckMarker{};
struct QuickCheckAttribute {};
struct QuickCheckCollectionAttribute {};
struct DontMissAttribute {};
struct RangedParameterAttribute {
    int from, to, step;
    constexpr RangedParameterAttribute(int from_, int to_, int step_)
        : from(from_), to(to_), step(step_) {}
};
struct StringArrayParameterAttribute {
    std::vector<std::string> parameters;
    explicit StringArrayParameterAttribute(std::vector<std::string> p) : parameters(std::move(p)) {}
};

}  // namespace Tavel::Core
