/*
 * Turns the runtime's mangled type names into readable ones, falling back to the mangled text when
 * demangling fails.
 */
#include "engine/platform/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

namespace {
std::string Demangled(const char* mangled) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so free must release it, not delete.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}
}  // namespace

std::string TypeName(const std::type_info& type) { return Demangled(type.name()); }
std::string TypeName(std::type_index type) { return Demangled(type.name()); }

}  // namespace engine
