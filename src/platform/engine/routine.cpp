#include "platform/engine/routine.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"

namespace engine {
namespace detail {
namespace {

// Frames are rounded up to 64 bytes; larger than the last class they come from the heap.
constexpr std::size_t kFrameGrain = 64;
constexpr std::size_t kFrameClasses = 32;  // up to 2 KiB

struct FreeFrame {
  FreeFrame* Next;
};

// Set once the thread's pool is gone (a world destroyed at exit frees its routines later).
thread_local bool tPoolGone = false;

struct FramePool {
  FreeFrame* Free[kFrameClasses] = {};
  ~FramePool() {
    tPoolGone = true;
    for (FreeFrame*& head : Free)
      while (head) {
        FreeFrame* next = head->Next;
        ::operator delete(static_cast<void*>(head));
        head = next;
      }
  }
};

thread_local FramePool tFrames;

std::size_t ClassOf(std::size_t size) { return (size + kFrameGrain - 1) / kFrameGrain - 1; }

}  // namespace

void* AllocateRoutineFrame(std::size_t size) {
  const std::size_t c = ClassOf(size);
  if (c >= kFrameClasses) return ::operator new(size);
  if (FreeFrame* frame = tFrames.Free[c]) {
    tFrames.Free[c] = frame->Next;
    return frame;
  }
  return ::operator new((c + 1) * kFrameGrain);
}

void FreeRoutineFrame(void* frame, std::size_t size) noexcept {
  const std::size_t c = ClassOf(size);
  if (c >= kFrameClasses || tPoolGone) {
    ::operator delete(frame);
    return;
  }
  // A frame freed on another thread than it came from simply joins that thread's list.
  auto* free_frame = static_cast<FreeFrame*>(frame);
  free_frame->Next = tFrames.Free[c];
  tFrames.Free[c] = free_frame;
}

}  // namespace detail

RoutineScheduler::~RoutineScheduler() { Clear(); }

void RoutineScheduler::Clear() {
  for (Entry& e : Entries)
    if (e.H) e.H.destroy();
  Entries.clear();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return 0;
  RoutineHandle id = NextId++;
  Entries.push_back({id, owner, h, false});
  // The first step runs now, inside the starting call.
  Step(Entries.size() - 1);
  return id;
}

void RoutineScheduler::Arm(Entry& entry) {
  WaitRequest& wait = entry.H.promise().Wait;
  wait.ArmedFrame = Clock.GetFrameCount();
  switch (wait.Kind) {
    case WaitKind::GameTime:
      wait.Deadline = Clock.GetTime() + wait.Seconds;
      break;
    case WaitKind::RealTime:
      wait.Deadline = Clock.GetRealTime() + wait.Seconds;
      break;
    default:
      break;
  }
}

bool RoutineScheduler::IsReady(const Entry& entry) const {
  const WaitRequest& wait = entry.H.promise().Wait;
  if (Clock.GetFrameCount() <= wait.ArmedFrame) return false;
  switch (wait.Kind) {
    case WaitKind::None:
    case WaitKind::NextFrame:
      return true;
    case WaitKind::GameTime:
      return Clock.GetTime() >= wait.Deadline;
    case WaitKind::RealTime:
      return Clock.GetRealTime() >= wait.Deadline;
    case WaitKind::Until:
      return !wait.Predicate || wait.Predicate();
    case WaitKind::Routine:
      return !IsRunning(wait.Child);
  }
  return true;
}

void RoutineScheduler::Finish(Entry& entry) {
  entry.Stopped = true;
  if (entry.H) {
    entry.H.destroy();
    entry.H = {};
  }
}

bool RoutineScheduler::Step(size_t index) {
  Routine::Handle h = Entries[index].H;
  RoutineHandle id = Entries[index].Id;
  h.promise().Wait = {};
  ++Depth;
  h.resume();
  --Depth;
  // The vector may have grown during the step: find the entry again by position.
  Entry& entry = Entries[index];
  if (entry.Id != id) return false;
  if (h.promise().Error) {
    try {
      std::rethrow_exception(h.promise().Error);
    } catch (const std::exception& e) {
      Log::Error(std::string("routine of ") +
                 (entry.Owner ? std::string(entry.Owner->TypeName()) : std::string("a host")) +
                 " stopped by an error: " + e.what());
    } catch (...) {
      Log::Error("routine stopped by an unknown error");
    }
    Finish(entry);
    return false;
  }
  if (h.done() || entry.Stopped) {
    Finish(entry);
    return false;
  }
  Arm(entry);
  return true;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  for (Entry& e : Entries) {
    if (e.Id != handle || e.Stopped) continue;
    e.Stopped = true;
    // A routine that stops itself is destroyed once its step returns.
    if (Depth == 0 || !e.H || e.H.done()) Finish(e);
    return;
  }
}

void RoutineScheduler::StopAllOf(const Component* owner) {
  for (Entry& e : Entries) {
    if (e.Owner != owner || e.Stopped) continue;
    e.Stopped = true;
    if (Depth == 0) Finish(e);
  }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  for (const Entry& e : Entries)
    if (e.Id == handle) return !e.Stopped;
  return false;
}

size_t RoutineScheduler::RunningCount() const {
  size_t n = 0;
  for (const Entry& e : Entries) n += e.Stopped ? 0 : 1;
  return n;
}

void RoutineScheduler::ResumeAll() {
  // Routines started during this step wait for the next frame.
  const size_t count = Entries.size();
  for (size_t i = 0; i < count; ++i) {
    if (Entries[i].Stopped || !Entries[i].H) continue;
    if (!IsReady(Entries[i])) continue;
    Step(i);
  }
  for (Entry& e : Entries)
    if (e.Stopped && e.H) Finish(e);
  std::erase_if(Entries, [](const Entry& e) { return e.Stopped; });
}

}  // namespace engine
