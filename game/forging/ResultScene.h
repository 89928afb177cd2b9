#pragma once
// Marks the results panel of a forging scene; it has no behaviour of its own.
#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"

class ResultScene : public Component {
public:
    static void Bind(ClassBinder<ResultScene>) {}
};
