/*
 * Puts a light on its EnabledList when enabled and removes it when disabled.
 */
#include "engine/render/Light.h"

#include "engine/scene/EnabledList.h"

namespace engine {

void Light::OnEnable() {
    EnabledList<Light>::Of(*this).Add(this);
}

void Light::OnDisable() {
    EnabledList<Light>::Of(*this).Remove(this);
}

}  // namespace engine
