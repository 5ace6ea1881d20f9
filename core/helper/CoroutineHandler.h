#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

// A hidden component that runs routines for code that is not itself a component. Its object is
// an ordinary scene object: it ends with the scene, and disabling or destroying the handler
// ends it (and its routines); the next use creates a new one.
class CoroutineHandler final : public engine::Component {
public:
    static CoroutineHandler* instance();
    static engine::RoutineHandle StartStaticCoroutine(engine::Routine coroutine);

    void OnDisable() override;

private:
    struct State {
        engine::Ref<CoroutineHandler> m_Instance;
    };
};
