#pragma once
// Whether this build runs under a sanitiser. Tests that load the system's
// OpenGL driver skip that part there: Mesa's driver leaks at exit and
// draws on threads the sanitisers cannot see into.
namespace TestSupport
{

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

} // namespace TestSupport
