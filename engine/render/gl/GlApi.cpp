/*
 * Fills the table of OpenGL function pointers through a caller's lookup, by expanding the header's
 * two lists into one assignment per row.
 */
#include "engine/render/gl/GlApi.h"

#include <stdexcept>
#include <string>

namespace engine::gl {

void Api::Load(GetProcFn getProc) {
#define FLEXRUN_GL_LOAD(type, name)                     \
    name = reinterpret_cast<type>(getProc("gl" #name)); \
    if (!name) throw std::runtime_error("OpenGL function gl" #name " is not available");
    // A throw part-way keeps the entries already found and leaves the later ones untouched.
    FLEXRUN_GL_FUNCTIONS(FLEXRUN_GL_LOAD)
#undef FLEXRUN_GL_LOAD
#define FLEXRUN_GL_LOAD_OPTIONAL(type, name) name = reinterpret_cast<type>(getProc("gl" #name));
    FLEXRUN_GL_OPTIONAL_FUNCTIONS(FLEXRUN_GL_LOAD_OPTIONAL)
#undef FLEXRUN_GL_LOAD_OPTIONAL
}

}  // namespace engine::gl
