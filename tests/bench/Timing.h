#pragma once
// The wall-clock times the benchmarks take themselves (manual time), in milliseconds.
#include <chrono>

namespace tmbench {

using Clock = std::chrono::steady_clock;

inline double ms_since(Clock::time_point start)
{
	return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace tmbench
