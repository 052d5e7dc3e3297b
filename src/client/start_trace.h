#pragma once
// Marks at the ends of the start-up phases, for the start benchmark. Only the
// benchmark's own build of the Client (TOVI_START_TRACE) records them: it writes
// each phase's end time and the process's memory then to the file named by
// TOVI_START_TRACE_FILE. In the product the marks compile to nothing.

namespace tovi::client {

#ifdef TOVI_START_TRACE
void markStartPhase(const char* phase);
#else
inline void markStartPhase(const char*) {}
#endif

}  // namespace tovi::client
