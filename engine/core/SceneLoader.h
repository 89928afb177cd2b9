#pragma once
// Reads a scene file into a Scene. The format:
//   {"format": 1,
//    "objects": [
//      {"id": 1, "name": "Canvas", "tag": "", "parent": 0, "active": true,
//       "position": [x, y, z], "scale": [x, y, z], "rotation": degrees,
//       "components": [{"type": "Image", "enabled": true, "fields": {"color": "#FFFFFF"}}]},
//      {"id": 90, "prefab": "prefabs/Persistent", "parent": 1}
//    ]}
// Objects form a flat list that names each parent (0 or absent: a root). A prefab entry brings in
// every object of scenes/<prefab>.json with its own ids. Values left out keep the class default.
#include <string>
#include <vector>

class Scene;
class SceneObject;

class SceneLoader {
public:
    static constexpr int kFormat = 1;
    // Builds the objects and sets their fields; runs no hooks. "" when fine; on an error the
    // objects made so far stay in `scene` for the caller to throw away.
    static std::string Load(const std::string& file, Scene& scene, std::vector<SceneObject*>& made);
    // The same for a file below the scenes folder (a prefab): prefab entries inside it are found
    // from `scenesRoot`, as in a scene.
    static std::string Load(const std::string& file, const std::string& scenesRoot, Scene& scene,
                            std::vector<SceneObject*>& made);
};
