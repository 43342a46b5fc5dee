// Milliseconds since the process started, read from the kernel's record of its start, for the start-up log lines.
#pragma once

namespace rw {

// Time since the kernel started this process (not since main), so the loader's and static initialisers' share
// counts too. The kernel keeps the start in clock ticks (10 ms on most systems); the result is never negative.
double MillisecondsSinceProcessStart();

}  // namespace rw
