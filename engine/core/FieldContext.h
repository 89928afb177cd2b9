#pragma once
// Where a value being read comes from, so an error can name the file, object, component and field.
#include <functional>
#include <string>
#include <unordered_map>

class SceneObject;
class EngineObject;

struct FieldContext {
    std::string file;
    std::string object;
    std::string component;
    std::string field;
    // Resolves an object id of the file being read; null when it names nothing.
    std::function<SceneObject*(long long id)> findObject;

    std::string Where() const;
    std::string Error(const std::string& what) const { return Where() + ": " + what; }
};

// Old object -> its copy, used to point a template copy's references at the copy.
using RemapTable = std::unordered_map<const EngineObject*, EngineObject*>;
