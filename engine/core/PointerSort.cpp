#include "engine/core/PointerSort.h"

void StableSortPointers(std::vector<const void*>& list, PointerLess less, const void* context) {
    std::stable_sort(list.begin(), list.end(),
                     [less, context](const void* a, const void* b) { return less(a, b, context); });
}
