#pragma once
// Lists of pointers put in a stable order by a comparison (draw order, hit order).
// In the browser build every such list goes through one copy of the sorting code: each
// std::stable_sort with a comparison of its own is a few kilobytes there. The desktop keeps the
// sort inlined with its comparison, which is the faster for the frame. Either way the order is
// the same: a stable sort has only one answer.
#include <algorithm>
#include <cstddef>
#include <vector>

// Whether a goes before b; `context` is what the caller passed along.
using PointerLess = bool (*)(const void* a, const void* b, const void* context);

void StableSortPointers(std::vector<const void*>& list, PointerLess less, const void* context);

template <class T, class Less>
void StableSortBy(std::vector<T*>& list, const Less& less) {
#ifdef __EMSCRIPTEN__
    std::vector<const void*> erased(list.begin(), list.end());
    StableSortPointers(
        erased,
        [](const void* a, const void* b, const void* context) {
            return (*static_cast<const Less*>(context))(static_cast<T*>(const_cast<void*>(a)),
                                                        static_cast<T*>(const_cast<void*>(b)));
        },
        &less);
    for (std::size_t i = 0; i < list.size(); ++i) list[i] = static_cast<T*>(const_cast<void*>(erased[i]));
#else
    std::stable_sort(list.begin(), list.end(), less);
#endif
}
