#pragma once

namespace mirelon::platform {
class SceneGraph;
class SceneObject;
} // namespace mirelon::platform

namespace mirelon::presentation {

class PathRenderComponent;

// The path renderer of the park scene: the object "Paths" under park, with a template per tile
// shape ("path_tile_<type>": the walkable centre and one arm per neighbour as flat boxes) and a
// material per surface ("path_<surface>").
PathRenderComponent& AddPathRenderer(platform::SceneGraph& graph, platform::SceneObject& park);

} // namespace mirelon::presentation
