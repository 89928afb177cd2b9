#pragma once
// The standard library has <coroutine>; the web compiler's library has only the TS header.
#if __has_include(<coroutine>)
#include <coroutine>
namespace coro = std;
#else
#include <experimental/coroutine>
namespace coro = std::experimental;
#endif
