#pragma once
// Lists put in order through one pointer sort (draw order, hit order, reading order, names).
// In the browser build every such list goes through one copy of the sorting code: each
// std::sort or std::stable_sort with a comparison or type of its own is a few kilobytes there.
// The desktop keeps the sort inlined with its comparison, which is the faster for the frame.
// Either way the order is the same: a stable sort has only one answer, and SortValues is used
// only where equal items cannot be told apart or their order among themselves does not matter.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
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

// A stable sort of values: their places sorted, then the values moved into that order.
template <class T, class Less>
void SortThroughPointers(std::vector<T>& list, const Less& less) {
    std::vector<const void*> places;
    places.reserve(list.size());
    for (const T& x : list) places.push_back(&x);
    StableSortPointers(
        places,
        [](const void* a, const void* b, const void* context) {
            return (*static_cast<const Less*>(context))(*static_cast<const T*>(a), *static_cast<const T*>(b));
        },
        &less);
    std::vector<T> sorted;
    sorted.reserve(list.size());
    for (const void* p : places) sorted.push_back(std::move(*static_cast<T*>(const_cast<void*>(p))));
    list.swap(sorted);
}

template <class T, class Less = std::less<>>
void StableSortValues(std::vector<T>& list, const Less& less = {}) {
#ifdef __EMSCRIPTEN__
    SortThroughPointers(list, less);
#else
    std::stable_sort(list.begin(), list.end(), less);
#endif
}

// Only for lists whose equal items are alike or may come in any order among themselves.
template <class T, class Less = std::less<>>
void SortValues(std::vector<T>& list, const Less& less = {}) {
#ifdef __EMSCRIPTEN__
    SortThroughPointers(list, less);
#else
    std::sort(list.begin(), list.end(), less);
#endif
}
