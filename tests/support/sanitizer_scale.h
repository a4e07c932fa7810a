#pragma once

// Whether this test program was built with a sanitizer, for the few tests whose work or time limits
// must follow it: AddressSanitizer and ThreadSanitizer run every step several times slower (the
// latter up to fifteen times on two cores), so a heavy case shrinks there, and a limit that stands
// for what a user would call a hang stretches. Read from the compiler itself, so that no build option
// has to be passed to each test program.

namespace lumeno::test {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif
#else
inline constexpr bool kSanitizedBuild = false;
#endif

// `plain` in an ordinary build, `sanitized` under a sanitizer.
template <typename T> constexpr T bySanitizer(T plain, T sanitized) {
    return kSanitizedBuild ? sanitized : plain;
}

} // namespace lumeno::test
