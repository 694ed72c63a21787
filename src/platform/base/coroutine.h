#pragma once

// C++20 coroutines under their standard names. An older standard library (the one the browser
// build's compiler ships) has them only as an early draft in std::experimental;
// the compiler finds them there by itself, and these names let the code say std:: throughout.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
