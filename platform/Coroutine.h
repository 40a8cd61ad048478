// The one place that knows where the compiler keeps its coroutine support.
// GCC and current clang have <coroutine>; the emscripten toolchain's libc++ (clang 14) only has
// <experimental/coroutine>, so the rest of the engine spells everything through engine::coro.
#pragma once

#if __has_include(<coroutine>) && !defined(COURIER_EXPERIMENTAL_COROUTINES)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::coro
#endif
