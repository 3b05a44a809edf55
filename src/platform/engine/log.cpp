/*
 * Sends messages to an optional sink and to stderr, steered by one shared state that the setters
 * change.
 */
#include "platform/engine/log.h"

#include <cstdio>

namespace engine {
namespace {

struct LogState {
  bool Enabled = true;
  bool Quiet = false;
  bool DebugOnStderr = true;
  Log::Sink Sink;
};

LogState& State() {
  // Built on first use, so logging works even from another file's static initialisers.
  static LogState state;
  return state;
}

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "";
    case LogLevel::Warning:
      return "warning: ";
    case LogLevel::Error:
      return "error: ";
  }
  return "";
}

}  // namespace

void Log::Debug(std::string_view text) { Write(LogLevel::Debug, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  LogState& state = State();
  if (!state.Enabled) return;
  // The sink gets each enabled message without the prefix, debug ones too, whatever DebugOnStderr
  // says. Quiet matters only while a sink is set.
  if (state.Sink) state.Sink(level, text);
  if (state.Sink && state.Quiet) return;
  if (level == LogLevel::Debug && !state.DebugOnStderr) return;
  // The length is passed because a string_view need not end in a null character.
  std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
}

void Log::SetEnabled(bool enabled) { State().Enabled = enabled; }
bool Log::IsEnabled() { return State().Enabled; }
void Log::SetDebugOnStderr(bool on) { State().DebugOnStderr = on; }
bool Log::WantsDebug() {
  const LogState& state = State();
  return state.Enabled && (state.Sink || state.DebugOnStderr);
}

void Log::SetSink(Sink sink, bool quiet) {
  State().Sink = std::move(sink);
  State().Quiet = quiet;
}

}  // namespace engine
