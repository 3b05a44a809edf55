// Deferred routines: C++20 coroutines owned by a component.
//
//   engine::Routine CAppBase::ShowBannerLater() { co_await engine::Wait(1); ShowBanner(); }
//   StartRoutine(ShowBannerLater());
//
// Starting a routine runs its first step inside the starting call, up to its first wait.
// Routines resume at step 4 of the frame, in the order they were started. They keep running
// while their component is disabled and stop, with no further step, when its object is
// deactivated or destroyed.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

namespace engine {

class Component;

using RoutineHandle = std::uint64_t;  // 0 = none

// Coroutine frames of routines come from free lists of a few sizes, kept per thread and
// refilled as routines end, so starting a routine in play (a door's sequence, a popup's
// bounce) allocates only the first time that many frames of that size are alive at once.
namespace detail {
void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* frame, std::size_t size) noexcept;
}  // namespace detail

enum class WaitKind { None, NextFrame, GameTime, RealTime, Until, Routine };

struct WaitRequest {
  WaitKind Kind = WaitKind::None;
  double Seconds = 0;
  double Deadline = 0;
  std::function<bool()> Predicate;
  RoutineHandle Child = 0;
  std::uint64_t ArmedFrame = 0;  // every wait lasts at least until the next frame
};

class Routine {
 public:
  struct promise_type {
    WaitRequest Wait;
    std::exception_ptr Error;
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { Error = std::current_exception(); }
    static void* operator new(std::size_t size) { return detail::AllocateRoutineFrame(size); }
    static void operator delete(void* frame, std::size_t size) noexcept {
      detail::FreeRoutineFrame(frame, size);
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : H(h) {}
  Routine(Routine&& other) noexcept : H(other.H) { other.H = {}; }
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (H) H.destroy();
      H = other.H;
      other.H = {};
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (H) H.destroy();
  }
  Handle Release() {
    Handle h = H;
    H = {};
    return h;
  }

 private:
  Handle H;
};

// Awaitables. Each records what the routine waits for; the scheduler decides when it resumes.
struct WaitAwaiter {
  WaitRequest Request;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { h.promise().Wait = std::move(Request); }
  void await_resume() const noexcept {}
};

inline WaitAwaiter Wait(double seconds) { return {{WaitKind::GameTime, seconds, 0, {}, 0}}; }
inline WaitAwaiter WaitReal(double seconds) { return {{WaitKind::RealTime, seconds, 0, {}, 0}}; }
inline WaitAwaiter NextFrame() { return {{WaitKind::NextFrame, 0, 0, {}, 0}}; }
inline WaitAwaiter WaitUntil(std::function<bool()> predicate) {
  return {{WaitKind::Until, 0, 0, std::move(predicate), 0}};
}
// Waits until another routine has finished (or was stopped).
inline WaitAwaiter WaitRoutine(RoutineHandle child) {
  return {{WaitKind::Routine, 0, 0, {}, child}};
}

class Time;

// Runs every routine of a world. Entries keep start order; stopped ones are compacted away
// at the end of the resume step.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Time& time) : Clock(time) {}
  ~RoutineScheduler();

  RoutineHandle Start(Component* owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAllOf(const Component* owner);
  bool IsRunning(RoutineHandle handle) const;
  size_t RunningCount() const;
  // Step 4 of the frame.
  void ResumeAll();
  void Clear();

 private:
  struct Entry {
    RoutineHandle Id = 0;
    Component* Owner = nullptr;
    Routine::Handle H;
    bool Stopped = false;
  };
  // Runs one step of `entry`; returns false when the routine is finished.
  bool Step(size_t index);
  void Arm(Entry& entry);
  bool IsReady(const Entry& entry) const;
  void Finish(Entry& entry);

  const Time& Clock;
  std::vector<Entry> Entries;
  RoutineHandle NextId = 1;
  int Depth = 0;  // resume nesting: no compaction while a step runs
};

}  // namespace engine
