#pragma once
// A hint to start loading memory that is about to be read: the lookups of
// large tables issue it a few names ahead, so that their slots arrive in time.

namespace korvel {

// Does nothing where the compiler offers no prefetch.
inline void prefetch(const void* address)
{
#if defined(__has_builtin)
#if __has_builtin(__builtin_prefetch)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
#elif defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

} // namespace korvel
