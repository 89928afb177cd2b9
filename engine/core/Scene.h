#pragma once
// The objects of one loaded scene (or of the engine's persistent set), in hierarchy order.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class SceneObject;
class Transform;

class Scene {
public:
    explicit Scene(std::string name = {}) : name(std::move(name)) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    std::string name;
    std::string file;

    // Makes an object with no components and runs no hooks (loaders and Engine use this).
    SceneObject& NewObject(std::string objectName, Transform* parent = nullptr);

    const std::vector<SceneObject*>& roots() const { return roots_; }
    size_t objectCount() const { return objects_.size(); }
    // Depth first, parents before children, in sibling order.
    void ForEach(const std::function<void(SceneObject&)>& fn) const;
    // The same for a visitor that only looks (it adds, removes and moves nothing): nothing is
    // copied on the way, as walks that run every frame need.
    void ForEachLooking(const std::function<void(SceneObject&)>& fn) const;
    SceneObject* FindByName(std::string_view objectName) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    void FindAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const;

private:
    friend class Engine;
    friend class Transform;
    friend class SceneLoader;
    std::unique_ptr<SceneObject> Take(SceneObject* o);
    void Adopt(std::unique_ptr<SceneObject> o);
    void RemoveRoot(SceneObject* o);
    void AddRoot(SceneObject* o, int index = -1);

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<SceneObject*> roots_;
};
