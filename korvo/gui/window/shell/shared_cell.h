// korvo/gui/window/shell/shared_cell.h — one value shared by every window of the process on the UI
// thread: the settings copy, the theme copy, the add-machine window's slot. A borrow is a scoped
// guard; a write while anything else holds a borrow is our own broken invariant, so it aborts
// instead of letting two windows interleave half-made changes. The end of every write calls the
// cell's write hook, by which the application wakes the windows that follow the value.
//   SharedCell<Settings> shared(Settings::load(dir));
//   { auto s = shared.borrow_mut(); s->energy_mode = true; }
#pragma once

#include <cassert>
#include <functional>
#include <memory>
#include <utility>

namespace korvo::gui {

template <class T>
class SharedCell {
  struct Inner {
    T value;
    int readers = 0;
    bool writer = false;
    std::function<void()> written{};  // after each write, with the borrow released
  };

 public:
  class Ref {
   public:
    explicit Ref(Inner& inner) : inner_(&inner) {
      assert(!inner.writer && "shared cell read while it is being written");
      ++inner.readers;
    }
    Ref(Ref&& o) noexcept : inner_(std::exchange(o.inner_, nullptr)) {}
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    Ref& operator=(Ref&&) = delete;
    ~Ref() {
      if (inner_) --inner_->readers;
    }
    const T& operator*() const { return inner_->value; }
    const T* operator->() const { return &inner_->value; }

   private:
    Inner* inner_;
  };

  class RefMut {
   public:
    explicit RefMut(Inner& inner) : inner_(&inner) {
      assert(!inner.writer && inner.readers == 0 && "shared cell written while borrowed");
      inner.writer = true;
    }
    RefMut(RefMut&& o) noexcept : inner_(std::exchange(o.inner_, nullptr)) {}
    RefMut(const RefMut&) = delete;
    RefMut& operator=(const RefMut&) = delete;
    RefMut& operator=(RefMut&&) = delete;
    ~RefMut() {
      if (!inner_) return;
      inner_->writer = false;
      if (inner_->written) inner_->written();
    }
    T& operator*() const { return inner_->value; }
    T* operator->() const { return &inner_->value; }

   private:
    Inner* inner_;
  };

  explicit SharedCell(T value = T{}) : inner_(std::make_shared<Inner>(Inner{std::move(value)})) {}

  Ref borrow() const { return Ref(*inner_); }
  RefMut borrow_mut() const { return RefMut(*inner_); }
  // A copy of the value under a short read borrow.
  T get() const { return *borrow(); }
  void set(T value) const { *borrow_mut() = std::move(value); }
  // Runs `hook` after every write from now on (replacing an earlier hook).
  void on_write(std::function<void()> hook) const { inner_->written = std::move(hook); }
  // Copies of a cell share one value.
  bool same_cell(const SharedCell& other) const { return inner_ == other.inner_; }

 private:
  std::shared_ptr<Inner> inner_;
};

}  // namespace korvo::gui
