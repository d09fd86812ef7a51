#pragma once

#include <memory>

namespace engine::ui {

// Gives an object a liveness token, so that others can hold a checked reference to it: a
// UiLink reads as null once the object is gone. UI components refer to each other (a button to
// its graphic, a scroll view to its content) and may be destroyed in any order.
class Linkable {
 public:
  Linkable() = default;
  Linkable(const Linkable&) = delete;
  Linkable& operator=(const Linkable&) = delete;

  std::weak_ptr<const void> LinkToken() const { return m_token; }

 protected:
  ~Linkable() = default;

 private:
  std::shared_ptr<const char> m_token = std::make_shared<const char>('\0');
};

// A reference to a Linkable object that can be checked: Get() is null once the object has been
// destroyed, never a dangling pointer.
template <class T>
class UiLink {
 public:
  UiLink() = default;
  UiLink(T* target) { Reset(target); }  // NOLINT(google-explicit-constructor): a link stands for a pointer

  void Reset(T* target = nullptr) {
    m_target = target;
    m_token = target == nullptr ? std::weak_ptr<const void>() : target->LinkToken();
  }
  T* Get() const { return m_token.expired() ? nullptr : m_target; }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return Get(); }
  bool Is(const T* other) const { return other != nullptr && Get() == other; }

 private:
  T* m_target = nullptr;
  std::weak_ptr<const void> m_token;
};

}  // namespace engine::ui
