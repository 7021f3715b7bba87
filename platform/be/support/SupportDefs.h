#pragma once
// Basic Be types. Sizes are fixed so that anything written to a file keeps its layout.
#include <cstddef>
#include <cstdint>
#include <sys/types.h>

#include <BeBuild.h>
#include <Errors.h>

typedef int8_t int8;
typedef uint8_t uint8;
typedef int16_t int16;
typedef uint16_t uint16;
typedef int32_t int32;
typedef uint32_t uint32;
typedef int64_t int64;
typedef uint64_t uint64;

typedef int32 status_t;
typedef int64 bigtime_t;
typedef uint32 type_code;
typedef uint32 perform_code;
typedef int32 thread_id;
typedef int32 team_id;
typedef int32 port_id;

#ifndef NULL
#define NULL nullptr
#endif

#define B_EMPTY_STRING ""

template <typename T>
inline T min_c(T a, T b)
{
	return a < b ? a : b;
}
template <typename T>
inline T max_c(T a, T b)
{
	return a > b ? a : b;
}

// Microseconds since an arbitrary start (monotonic clock).
B_EXPORT bigtime_t system_time();
