// A short sleep for tests that must let a terminal, a reader or a signal act
// before the next step. Never a bound on a result: results are waited for.
#pragma once
#include <chrono>
#include <thread>

namespace testpause {

inline void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace testpause
