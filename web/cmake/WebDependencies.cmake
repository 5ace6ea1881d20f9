# The third-party libraries of the browser build (emscripten). Each gets the target name the
# desktop build finds, so the modules' CMake lists stay the same:
# - header-only libraries (glm, nlohmann-json, stb, tinygltf) from the same Debian packages,
#   through a folder of links that exposes only them (never the desktop's /usr/include);
# - stb and tinygltf implementations compiled once for WebAssembly (third_party/);
# - OpenSSL's libcrypto and FreeType built for WebAssembly from Debian's source packages
#   (./run web);
# - OpenAL and WebGL 2 from emscripten's own libraries; no SDL2, EGL or SQLite.
set(FLEXRUN_WEB_OPENSSL_DIR "" CACHE PATH "An OpenSSL source tree with libcrypto.a built by emcc")
if(NOT EXISTS "${FLEXRUN_WEB_OPENSSL_DIR}/libcrypto.a")
    message(FATAL_ERROR "FLEXRUN_WEB_OPENSSL_DIR='${FLEXRUN_WEB_OPENSSL_DIR}' holds no libcrypto.a "
                        "built for WebAssembly (./run web builds one)")
endif()
set(FLEXRUN_WEB_FREETYPE_DIR "" CACHE PATH
    "A FreeType source tree with build-wasm/libfreetype.a built by emcc")
if(NOT EXISTS "${FLEXRUN_WEB_FREETYPE_DIR}/build-wasm/libfreetype.a")
    message(FATAL_ERROR "FLEXRUN_WEB_FREETYPE_DIR='${FLEXRUN_WEB_FREETYPE_DIR}' holds no "
                        "build-wasm/libfreetype.a built for WebAssembly (./run web builds one)")
endif()

set(web_include "${PROJECT_BINARY_DIR}/web-include")
file(MAKE_DIRECTORY "${web_include}/AL" "${web_include}/GL")
# OpenAL's headers are OpenAL Soft's (with the extension headers the audio device reads);
# emscripten's OpenAL implements the same functions.
foreach(link IN ITEMS glm nlohmann tiny_gltf.h AL/al.h AL/alc.h AL/alext.h AL/efx.h GL/glcorearb.h
                      stb_image.h stb_image_write.h stb_truetype.h)
    if(link MATCHES "^stb_")
        set(target "/usr/include/stb/${link}")
    else()
        set(target "/usr/include/${link}")
    endif()
    if(NOT EXISTS "${target}")
        message(FATAL_ERROR "the browser build needs ${target} (Debian's headers: ./run web installs them)")
    endif()
    file(CREATE_LINK "${target}" "${web_include}/${link}" SYMBOLIC)
endforeach()
include_directories(BEFORE SYSTEM "${PROJECT_SOURCE_DIR}/web/include" "${web_include}")

# C++ exceptions are off by default in emscripten; the game relies on them.
# Coroutines hand control from one to the next with tail calls (symmetric transfer).
add_compile_options(-fexceptions -mtail-call -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -mtail-call)

add_library(glm::glm INTERFACE IMPORTED)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
add_library(Threads::Threads INTERFACE IMPORTED)
add_library(SDL2::SDL2 INTERFACE IMPORTED)
add_library(OpenGL::EGL INTERFACE IMPORTED)
add_library(SQLite::SQLite3 INTERFACE IMPORTED)
add_library(OpenAL::OpenAL INTERFACE IMPORTED)
target_link_options(OpenAL::OpenAL INTERFACE -lopenal)

add_library(flexrun_web_third_party STATIC "${PROJECT_SOURCE_DIR}/web/third_party/Implementations.cpp")
target_compile_options(flexrun_web_third_party PRIVATE -w)
add_library(PkgConfig::STB INTERFACE IMPORTED)
target_link_libraries(PkgConfig::STB INTERFACE flexrun_web_third_party)
add_library(TinyGLTF::TinyGLTF INTERFACE IMPORTED)
target_link_libraries(TinyGLTF::TinyGLTF INTERFACE flexrun_web_third_party)

add_library(Freetype::Freetype STATIC IMPORTED)
set_target_properties(Freetype::Freetype PROPERTIES
    IMPORTED_LOCATION "${FLEXRUN_WEB_FREETYPE_DIR}/build-wasm/libfreetype.a"
    INTERFACE_INCLUDE_DIRECTORIES
        "${FLEXRUN_WEB_FREETYPE_DIR}/build-wasm/include;${FLEXRUN_WEB_FREETYPE_DIR}/include")

add_library(OpenSSL::Crypto STATIC IMPORTED)
set_target_properties(OpenSSL::Crypto PROPERTIES
    IMPORTED_LOCATION "${FLEXRUN_WEB_OPENSSL_DIR}/libcrypto.a"
    INTERFACE_INCLUDE_DIRECTORIES "${FLEXRUN_WEB_OPENSSL_DIR}/include")

if(FLEXRUN_BUILD_TESTS OR FLEXRUN_BUILD_BENCH)
    message(FATAL_ERROR "the browser build has its own tests (web/CMakeLists.txt); "
                        "configure it with FLEXRUN_BUILD_TESTS=OFF and FLEXRUN_BUILD_BENCH=OFF")
endif()
