#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/FatalFault.h"

namespace engine {

// A missing or malformed asset; the message names the file (and, for templates, the object
// path and field).
struct AssetError : ResourceError {
    using ResourceError::ResourceError;
};

// How the asset store reads one type of asset. Each loadable type specialises it beside its
// class (textures in render/, clips in audio/, templates in assets/):
//
//   template <> struct AssetTraits<Texture2D> {
//       // File suffixes tried in order after the asset path ("Prefabs/UI/logo" + ".png").
//       static std::vector<std::string> Extensions() { return {".png"}; }
//       // Reads the file; throws AssetError naming `file` when it is malformed.
//       static std::shared_ptr<Texture2D> Load(const std::filesystem::path& file,
//                                              std::string_view assetPath);
//   };
//
// Assets::Load<T>(path) resolves the path against the asset roots, calls Load once and caches
// the result by (type, path). A type whose damaged files the game plays on without declares
// `static constexpr bool kSkipWhenMalformed = true;`: a field of another asset referring to one
// then gets nullptr (and the error is logged once) instead of failing the referring asset.
template <class T>
struct AssetTraits;

}  // namespace engine
