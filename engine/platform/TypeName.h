#pragma once

#include <string>
#include <typeindex>
#include <typeinfo>

namespace engine {

// The readable C++ name of a type ("Project::Game::Runner::RunnerView"), as logs and error
// messages show it.
std::string TypeName(const std::type_info& type);
std::string TypeName(std::type_index type);

}  // namespace engine
