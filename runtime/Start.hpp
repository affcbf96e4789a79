#pragma once

namespace runtime {

// The process entry's work: start-up (the locale's character type, the program
// name, the signal handling), then `entry` once, then the normal end: the
// standard streams are flushed and the process exits with status 0.
[[noreturn]] void start(int argc, char** argv, void (*entry)());

} // namespace runtime
