#include "engine/core/PointerSort.h"

#include <utility>

// A merge sort of our own rather than std::stable_sort: the library's is three kilobytes of code
// in the browser build (its in-place merge and buffer strategies), this one a few hundred bytes.
// A stable sort has only one answer, so the order is the same as the library's.
void StableSortPointers(std::vector<const void*>& list, PointerLess less, const void* context) {
    const std::size_t n = list.size();
    const void** a = list.data();
    // Short lists (most draw and hit lists) by insertion, without a buffer.
    if (n <= 16) {
        for (std::size_t i = 1; i < n; ++i) {
            const void* x = a[i];
            std::size_t j = i;
            for (; j > 0 && less(x, a[j - 1], context); --j) a[j] = a[j - 1];
            a[j] = x;
        }
        return;
    }
    std::vector<const void*> buffer(n);
    const void** from = a;
    const void** to = buffer.data();
    for (std::size_t width = 1; width < n; width *= 2) {
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            const std::size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            std::size_t i = lo, j = mid, k = lo;
            // The right run's item goes first only when it is strictly less: equal ones keep
            // their order.
            while (i < mid && j < hi) to[k++] = less(from[j], from[i], context) ? from[j++] : from[i++];
            while (i < mid) to[k++] = from[i++];
            while (j < hi) to[k++] = from[j++];
        }
        std::swap(from, to);
    }
    if (from != a) std::copy(from, from + n, a);
}
