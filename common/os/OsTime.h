#pragma once

#include <pthread.h>

#include <cstdint>

// Suspends the calling thread for at least `ms` milliseconds.
void os_sleep(uint32_t ms);

// Milliseconds since the first call in the process (the first call returns 0), wrapping to 0
// after 2^32 ms. Safe from any thread.
uint32_t os_uptime_ms();

// The uptime arithmetic of os_uptime_ms: `ticks` and `base` are readings of a millisecond clock,
// and the result wraps modulo 2^32 however far apart they are. A `ticks` reading older than the
// base (a racing first call) counts as no time at all.
uint32_t os_uptime_ms_from(uint64_t ticks, uint64_t base);

// The kernel's id of the calling thread, as tools such as ps and top show it; the main thread's
// id is the process id.
uint32_t os_thread_id();

// Names a thread for debuggers and tools. The kernel keeps 15 characters, so a longer name is
// cut; a null name counts as empty. It takes the pthread handle rather than a numeric thread id
// because naming needs the handle.
void set_thread_name(pthread_t thread, const char* name);
