#pragma once
// The request to stop the main loop, which a signal handler may set: the loop ends at the end of
// the current frame, and the room loader gives up waiting.

namespace Orvane {

void RequestLoopStop();
bool LoopStopRequested();
void ClearLoopStop();
// SIGTERM and SIGINT call RequestLoopStop.
void InstallStopSignals();

}  // namespace Orvane
