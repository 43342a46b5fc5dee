// Makes the standard streams safe for the game to write to, however it was started.
#pragma once

namespace rw {

// Called first thing in main. A descriptor 0, 1 or 2 that came closed is opened on /dev/null, so that no file the
// game opens later (its log, its saves) lands on it and takes the lines meant for that stream. SIGPIPE is ignored:
// a reader that has gone away (`rollway | grep -m1 ...`) makes a write fail, which the writers treat as a closed
// stream, instead of ending the game without its quit and its saves.
void GuardStandardStreams();

}  // namespace rw
