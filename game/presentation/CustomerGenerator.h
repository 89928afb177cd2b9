#pragma once
// A place holder the shop scene keeps where customers come in; it does nothing of its own.
#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"

class CustomerGenerator : public Component {
public:
    static void Bind(ClassBinder<CustomerGenerator>) {}
};
