/*
 * Keeps the bus's subjects in a map and forwards subscriptions and bulk removals to them.
 * Registration reports a standard exception as a logged error and a null result, whereas looking
 * up a missing key throws. Callers share ownership, so a subject they hold outlives a reset of the
 * map.
 */
#include "foundation/c_subject_container.h"

#include <exception>
#include <string>

#include "platform/engine/log.h"

namespace entourage {

CSubjectNotFound::CSubjectNotFound(int key)
    : std::out_of_range("observer bus: no subject under key " + std::to_string(key)), Key(key) {}

std::shared_ptr<ISubject> CSubjectContainer::AddSubject(int key,
                                                        std::shared_ptr<ISubject> subject) {
  try {
    // Thrown to reach the handler below, which appends the key to this text.
    if (!subject) throw std::invalid_argument("no subject given for key ");
    if (auto it = Subjects.find(key); it != Subjects.end()) return it->second;
    auto [it, inserted] = Subjects.emplace(key, subject);
    try {
      subject->SetKey(key);
    } catch (...) {
      // A subject whose key could not be set is not left on the bus half-registered.
      Subjects.erase(it);
      // Goes to the outer handler, which logs it and returns null if it derives from
      // std::exception; anything else reaches the caller.
      throw;
    }
    return subject;
  } catch (const std::exception& e) {
    engine::Log::Error("Subject Creation error during at " + std::string(e.what()) +
                       std::to_string(key));
    return nullptr;
  }
}

std::shared_ptr<ISubject> CSubjectContainer::GetSubject(int key) const {
  auto it = Subjects.find(key);
  if (it == Subjects.end()) throw CSubjectNotFound(key);
  return it->second;
}

void CSubjectContainer::SubscribeToSubject(int key, IObserver& observer) {
  GetSubject(key)->Subscribe(observer, true);
}

void CSubjectContainer::Unsubscribe(int key, IObserver& observer) {
  GetSubject(key)->Unsubscribe(observer);
}

void CSubjectContainer::RemoveAllObservers() {
  for (auto& [key, subject] : Subjects) subject->RemoveAllObservers();
}

void CSubjectContainer::UnsubscribeAllSceneDependentSubscribers() {
  for (auto& [key, subject] : Subjects) subject->UnsubscribeAllSceneDependentSubscribers();
}

}  // namespace entourage
