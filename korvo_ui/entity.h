// korvo_ui/entity.h — views and models held by handles. notify() schedules one redraw of every
// window that rendered the entity in its last frame. Weak handles do not keep it alive; updates
// from worker threads go through post_update(), which runs on the UI thread.
//   auto counter = Entity<Counter>::create(app, 0);
//   counter.update([](Counter& c, Context& cx) { ++c.value; cx.notify(); });
#pragma once

#include "korvo_ui/app.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace korvo_ui {

class Window;

// What a view's render and an entity's update receive: the app and the entity being run.
class Context {
 public:
  Context(App& app, std::uint64_t entity_id) : app_(app), entity_id_(entity_id) {}
  App& app() { return app_; }
  // Redraw the windows that render this entity.
  void notify() { app_.notify_entity(entity_id_); }
  // The same, drawn before this returns (Window::draw_now).
  void draw_now() { app_.draw_entity_now(entity_id_); }
  std::uint64_t entity_id() const { return entity_id_; }

 private:
  App& app_;
  std::uint64_t entity_id_;
};

template <class T>
class WeakEntity;

template <class T>
class Entity {
 public:
  template <class... A>
  static Entity create(App& app, A&&... args) {
    auto cell = std::make_shared<Cell>(app, std::forward<A>(args)...);
    return Entity(std::move(cell));
  }

  T& get() const { return cell_->value; }
  T* operator->() const { return &cell_->value; }
  T& operator*() const { return cell_->value; }
  std::uint64_t id() const { return cell_->id; }
  App& app() const { return cell_->app; }
  void notify() const { cell_->app.notify_entity(cell_->id); }
  // Runs `f(value, context)` and returns what it returns.
  template <class F>
  decltype(auto) update(F&& f) const {
    Context cx(cell_->app, cell_->id);
    return f(cell_->value, cx);
  }
  WeakEntity<T> downgrade() const;
  friend bool operator==(const Entity& a, const Entity& b) { return a.cell_ == b.cell_; }

  struct Cell {
    template <class... A>
    explicit Cell(App& a, A&&... args)
        : app(a), id(a.next_entity_id()), value(std::forward<A>(args)...) {}
    App& app;
    std::uint64_t id;
    T value;
  };

 private:
  friend class WeakEntity<T>;
  explicit Entity(std::shared_ptr<Cell> c) : cell_(std::move(c)) {}
  std::shared_ptr<Cell> cell_;
};

template <class T>
class WeakEntity {
 public:
  WeakEntity() = default;
  std::optional<Entity<T>> upgrade() const {
    if (auto c = cell_.lock()) return Entity<T>(std::move(c));
    return std::nullopt;
  }
  // On the UI thread: runs `f(value, context)` now if the entity still exists; a listener that
  // outlives its frame holds this handle, not the entity.
  template <class F>
  void update_if_alive(F&& f) const {
    if (auto e = upgrade()) e->update(std::forward<F>(f));
  }
  // From any thread: runs `f(value, context)` on the UI thread if the entity still exists.
  template <class F>
  void post_update(const UiPoster& poster, F f) const {
    poster.post([weak = *this, f = std::move(f)]() mutable {
      if (auto e = weak.upgrade()) e->update(f);
    });
  }

 private:
  friend class Entity<T>;
  explicit WeakEntity(std::weak_ptr<typename Entity<T>::Cell> c) : cell_(std::move(c)) {}
  std::weak_ptr<typename Entity<T>::Cell> cell_;
};

template <class T>
WeakEntity<T> Entity<T>::downgrade() const {
  return WeakEntity<T>(cell_);
}

}  // namespace korvo_ui
