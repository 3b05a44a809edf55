/*
 * Turns SIGINT and SIGTERM into a flag for the main loop to poll, keeping work out of the handler.
 */
#include "platform/engine/stop_signal.h"

#include <csignal>
#include <cstdlib>

namespace engine {
namespace {

volatile std::sig_atomic_t Received = 0;

extern "C" void OnStopSignal(int signal) {
  // _Exit runs no destructors or atexit handlers.
  if (Received != 0) std::_Exit(128 + signal);
  Received = signal;
}

}  // namespace

void InstallStopHandlers() {
  static const bool installed = [] {
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    return true;
  }();
  (void)installed;
}

bool StopRequested() { return Received != 0; }
int StopSignal() { return Received; }

}  // namespace engine
