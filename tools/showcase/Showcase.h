#pragma once

namespace engine {

// Builds the engine's showcase in the current World's scene: a road along a curving spline
// under a sky with fog, lit boxes and translucent gates, two skinned runner figures (one
// swelling and shrinking through its muscle blend shapes with a pulsing tint, one running up
// the road), a confetti fountain, world-space text and a picture from a second camera's render
// target shown on a board. Needs the generated assets (Models/Runner/...). The command line
// shows it until the game's own scenes exist; benchmarks and screenshots draw it too.
void BuildShowcaseScene();

}  // namespace engine
