#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

// Makes its object pop in from nothing and then bob up and down for ever, each object from a
// random moment so that a group of them never moves in step.
class FloatingObject final : public engine::Component {
public:
    void Start() override;

private:
    engine::Routine Float();
};
