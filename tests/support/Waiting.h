#pragma once
// How long a test waits for something that comes by itself: an answer over a socket, another thread's or
// program's work, a window. On a quiet machine it comes within milliseconds; a busy one (parallel builds,
// other suites) stretches that to seconds. A wait ends as soon as its event comes, so only a hang ever
// waits this long, and a slow machine never fails a test by it.
namespace testwait {

constexpr int HangMs = 30000;

} // namespace testwait
