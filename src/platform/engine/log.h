// The engine's debug log. Every line goes to stderr (and to an optional capture for tests)
// unless the logger has been switched off, which lasts for the rest of the run.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Warning, Error };

class Log {
 public:
  static void Debug(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  // The global switch. Once off, nothing is written until SetEnabled(true) (tests only).
  static void SetEnabled(bool enabled);
  static bool IsEnabled();
  // Debug lines on stderr (on by default). Off, they still reach a sink; the bot's report
  // turns them off so its output stays the report.
  static void SetDebugOnStderr(bool on);
  // Whether a debug line would be seen anywhere: callers skip building one otherwise.
  static bool WantsDebug();

  // Sends every line that passes the switch to `sink` as well as to stderr; an empty
  // function removes it. `quiet` keeps lines off stderr while a sink is set.
  using Sink = std::function<void(LogLevel, std::string_view)>;
  static void SetSink(Sink sink, bool quiet = false);
};

}  // namespace engine
