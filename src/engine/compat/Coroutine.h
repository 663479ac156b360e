#pragma once
// The coroutine library as engine::co, from <coroutine> where the standard library has it, else
// from <experimental/coroutine> (emscripten 3.1's libc++ 13, compiled with -fcoroutines-ts).
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::co {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace engine::co
#else
#include <experimental/coroutine>
namespace engine::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace engine::co
#endif
