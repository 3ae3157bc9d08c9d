#pragma once

// C++20 coroutines. libc++ 14 (the browser build's library) has them only as <experimental/coroutine>,
// which clang 14 still looks for in std::experimental; the names the engine uses are brought into std.
#if defined(__EMSCRIPTEN__) && __has_include(<experimental/coroutine>) && !__has_include(<coroutine>)
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace std
#else
#include <coroutine>
#endif
