#pragma once
// Whether a component is a T, as dynamic_cast answers it, but asked once per class and kept on
// the class's record: components are looked up by type many times a frame, and a cast compares
// type names all the way up the class tree.
#include <cstddef>
#include <type_traits>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"

namespace ComponentCast {
// A number for each type asked about, from 0 in the order they are first asked.
int NewSlot();
template <class T>
int Slot() {
    static const int slot = NewSlot();
    return slot;
}

template <class T>
T* As(const Component* c) {
    using Plain = std::remove_const_t<T>;
    auto* mutableC = const_cast<Component*>(c);
    // Only for a plain (non-virtual) base of T, where the cast is the same for every instance.
    if constexpr (requires(Component* p) { static_cast<Plain*>(p); }) {
        if (const ClassInfo* info = c->exactClassInfo()) {
            const auto slot = static_cast<size_t>(Slot<Plain>());
            auto& kinds = info->kinds;
            if (slot >= kinds.size()) kinds.resize(slot + 1, 0);
            if (kinds[slot] == 0) kinds[slot] = dynamic_cast<Plain*>(mutableC) ? 1 : -1;
            return kinds[slot] > 0 ? static_cast<Plain*>(mutableC) : nullptr;
        }
    }
    return dynamic_cast<Plain*>(mutableC);
}
}  // namespace ComponentCast
