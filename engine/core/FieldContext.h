#pragma once
// Where a value being read comes from, so an error can name the file, object, component and field.
#include <functional>
#include <string>
#include <unordered_map>

class SceneObject;
class EngineObject;
class Component;

struct FieldContext {
    std::string file;
    std::string object;
    std::string component;
    std::string field;
    // Resolves an object id of the file being read; null when it names nothing.
    std::function<SceneObject*(long long id)> findObject;

    std::string Where() const;
    // "FILE: object 'NAME (id N)', component 'CLASS', field 'FIELD'" for a component's own field;
    // `file` is the scene file it was placed in (a persistent object's scene is gone later).
    static std::string Of(const Component& c, const std::string& file, const char* field);
    std::string Error(const std::string& what) const { return Where() + ": " + what; }
};

// Old object -> its copy, used to point a template copy's references at the copy.
using RemapTable = std::unordered_map<const EngineObject*, EngineObject*>;
