#pragma once
// --set CLASS.FIELD=VALUE: a test seam that sets a scene setting of every live component of a
// class (persistent ones included) once the first scene has loaded, through the class's binding
// table, as a scene file would. VALUE is JSON; a word that is not JSON is taken as text.
#include <string>

class Engine;

struct FieldOverride {
    std::string className, field, value;
};

// "" when `text` has the CLASS.FIELD=VALUE shape, else what is wrong with it.
std::string ParseFieldOverride(const std::string& text, FieldOverride& out);
// "" when at least one component took the value, else the reason.
std::string ApplyFieldOverride(Engine& engine, const FieldOverride& o);
