// korvo_ui/window.cpp — the window's frame entry point, queries of the last frame, focus, and
// the window's own properties. Frame steps are in build.cpp, input in dispatch.cpp.
#include "korvo_ui/window.h"

#include "korvo_ui/element_extras.h"
#include "korvo_ui/internal/window_state.h"

#include "korvo_ui/paint.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <cstdlib>

namespace korvo_ui {

using internal::kNone;
using internal::Node;

FocusHandle::FocusHandle() {
  static std::uint64_t next = 0;  // UI thread only
  // Ids start at 1, since the counter is raised before it is read. The id sits behind a shared
  // pointer, so whatever copies that pointer names the same focus target.
  id_ = std::make_shared<const std::uint64_t>(++next);
}

void FocusHandle::focus(Window& window) const { window.focus(*this); }
bool FocusHandle::is_focused(const Window& window) const { return window.is_focused(id()); }
bool FocusHandle::contains_focused(const Window& window) const {
  return window.contains_focused(id());
}

ScrollHandle::ScrollHandle() : state_(std::make_shared<State>()) {}

std::optional<QRectF> ScrollHandle::bounds_for_item(std::size_t ix) const {
  // Also the answer for every index while no child bounds are recorded.
  if (ix >= state_->child_bounds.size()) return std::nullopt;
  return state_->child_bounds[ix];
}

// Without a platform the window uses its own `default_platform_`, whose calls do nothing.
// `platform_` is therefore never null, and the other methods call it unchecked.
Window::Window(App& app, QSizeF size, WindowPlatform* platform)
    : app_(app),
      inner_(std::make_unique<internal::WindowState>()),
      platform_(platform ? platform : &default_platform_),
      size_(size) {
  // The callback may hold `this` because the cache lives in `inner_` and goes with the window. It
  // ends in `platform_`, which is already set when the constructor body runs.
  inner_->image_cache = std::make_unique<ImageCache>(app_, [this] { request_frame(); });
  app_.register_window(this);
  if (const char* path = std::getenv("KORVO_DEBUG_TREE"); path && *path) {
    set_debug_tree_path(path);
  }
  // Set but empty also counts as on; only "0" or an unset variable leaves the tint off.
  if (const char* on = std::getenv("KORVO_DEBUG_DAMAGE"); on && std::string_view(on) != "0") {
    debug_damage_ = true;
  }
}

Window::~Window() {
  app_.unregister_window(this);
  // Native children belong to their views: hide them and take them off the host, which would
  // otherwise delete them with itself.
  for (const auto& w : inner_->native_shown) {
    if (!w) continue;
    w->hide();
    w->setParent(nullptr);
  }
}

std::size_t Window::node_count() const { return inner_->frame.nodes.size(); }
const internal::Frame& Window::frame() const { return inner_->frame; }
TextLayoutCache& Window::text_cache() { return inner_->text_cache; }
SvgCache& Window::svg_cache() { return inner_->svg_cache; }
ScaledImages& Window::scaled_images() { return inner_->scaled_images; }
ImageCache& Window::image_cache() { return *inner_->image_cache; }

std::shared_ptr<void>& Window::view_state_slot(const std::string& key, PayloadType type) {
  internal::ViewState& slot = inner_->view_state[key];
  // Stamped on every access, so reading the state is enough to mark it as used in this frame.
  slot.last_frame = frame_number_;
  // `element_state` casts the stored pointer to its T without a check, so a value of another type
  // has to go here. The empty slot then makes the caller run its init again.
  if (slot.type != type) {
    slot.value.reset();
    slot.type = type;
  }
  return slot.value;
}

bool Window::has_active_drag() const { return inner_->drag && inner_->drag->active; }

// `active_drag` casts the result to T unchecked; the type comparison here is what makes that cast
// valid. A press that has not yet become a drag gives null as well.
const void* Window::active_drag_payload(PayloadType type) const {
  if (!has_active_drag() || inner_->drag->source.type != type) return nullptr;
  return inner_->drag->source.payload.get();
}

void Window::resize(QSizeF size) {
  if (size == size_) return;
  // Set before `damage_all`, which measures the damaged area from `size_`.
  size_ = size;
  damage_all();
  request_frame();
}

void Window::draw(QPainter* painter) {
  build();
  // Without a painter the frame is still built, and its damage stays in `damage_` for a later
  // paint.
  if (!painter) return;
  paint(*painter, QRegion(QRectF(QPointF(0, 0), size_).toAlignedRect()));
  damage_ = QRegion();
}

void Window::build() {
  // Both flags are cleared before the frame runs, so that a request made while it is built counts
  // for the next one. An animation has to set `animating_` again in each frame, or the frames
  // stop.
  frame_requested_ = false;
  animating_ = false;
  ++frame_number_;
  frame_time_ = app_.now();
  build_frame();
  // Must come before `write_debug_tree`, which records the `frame_damage_` filled here.
  collect_damage();
  write_debug_tree();
  if (inner_->ime_changed) {
    inner_->ime_changed = false;
    platform_->ime_update();
  }
  // A running animation needs the next frame.
  if (animating_) request_frame();
}

void Window::damage_all() {
  inner_->damage_tracker.reset();
  // Replaces the damage gathered so far, which the whole window covers. The rectangle is rounded
  // outward: a width of 800.5 damages 801 pixels.
  damage_ = QRegion(QRectF(QPointF(0, 0), size_).toAlignedRect());
}

void Window::collect_damage() {
  const double dpr = device_pixel_ratio();
  // `damage_dpr_` starts at 0, so the first frame counts as a change of pixel ratio and damages
  // the whole window.
  if (dpr != damage_dpr_) {
    damage_dpr_ = dpr;
    damage_all();
  }
  // This list describes one frame only, while `damage_` keeps growing over several builds until it
  // is taken or painted by `draw`.
  frame_damage_.clear();
  inner_->damage_tracker.diff(inner_->frame, rem_size_, dpr, frame_damage_);
  // Beyond a few dozen rectangles a region costs more to build and to clip to than the pixels
  // it saves: one rectangle around them all serves.
  constexpr std::size_t kMaxDamageRects = 48;
  // 48 rectangles are kept as they are; a 49th turns them all into their common bounding
  // rectangle.
  if (frame_damage_.size() > kMaxDamageRects) {
    QRect all;
    for (const QRect& r : frame_damage_) all |= r;
    frame_damage_.assign(1, all);
  }
  for (const QRect& r : frame_damage_) damage_ += r;
}

void Window::paint(QPainter& painter, const QRegion& region) {
  if (region.isEmpty()) return;
  painter.save();
  // Intersecting keeps any clip the caller had already set on the painter.
  painter.setClipRegion(region, Qt::IntersectClip);
  // A repaint of everything visits every node, whatever the damage pass made of it.
  const QRect window_rect = QRectF(QPointF(0, 0), size_).toAlignedRect();
  // Nothing is left of the window once a covering region is subtracted. For an 800 by 600 window,
  // a region of 400 by 600 leaves half of it, so the region is passed on to `paint_frame`.
  const bool whole = (QRegion(window_rect) - region).isEmpty();
  paint_frame(inner_->frame, painter, *this, whole ? nullptr : &region);
  // The hue moves on by a twelfth of the circle per frame and repeats after twelve: frames 1 and
  // 13 share a tint.
  if (debug_damage_) {
    // A hue that turns with each frame, so that consecutive repaints stand apart.
    const QColor tint =
        QColor::fromHsvF(static_cast<float>(frame_number_ % 12) / 12.0f, 0.9f, 1.0f, 0.25f);
    for (const QRect& r : region) painter.fillRect(r, tint);
  }
  painter.restore();
  // A canvas that animates asks for its next frame while it paints.
  if (animating_) request_frame();
}

void Window::request_frame() {
  if (frame_requested_) return;
  // Set before the platform is called, so that a surface that builds at once finds the request
  // standing. Further requests are absorbed until `build` clears the flag.
  frame_requested_ = true;
  platform_->request_redraw();
}

void Window::draw_now() {
  // Needed first, because `WindowHost` builds nothing unless a frame is requested. The redraw this
  // queues there finds no request left, if the frame was built directly, and returns.
  request_frame();
  platform_->draw_requested_now();
}

int Window::find_node(std::string_view id) const {
  bool is_path = id.find('/') != std::string_view::npos;
  // An id may hold "/" itself (a row keyed by "owner/name"): a whole match wins over a path.
  if (is_path) {
    for (int i = 0; i < static_cast<int>(inner_->frame.nodes.size()); ++i) {
      if (inner_->frame.nodes[i].element->element_id() == id) return i;
    }
  }
  for (int i = 0; i < static_cast<int>(inner_->frame.nodes.size()); ++i) {
    const Node& nd = inner_->frame.nodes[i];
    if (nd.element->element_id() != (is_path ? id.substr(id.rfind('/') + 1) : id)) continue;
    // With a plain id the first match in node order wins.
    if (!is_path) return i;
    // Walk up comparing the path's ids from the end; elements without ids are skipped.
    std::string_view rest = id.substr(0, id.rfind('/'));
    // For "a/b/c" the candidate has id "c"; the walk then wants "b" from the nearest ancestor with
    // an id, and "a" from the next one above that. "a/c" does not match this element, since "b"
    // lies between. The path need not begin at the root, so "b/c" does match.
    int p = nd.parent;
    bool ok = true;
    while (!rest.empty()) {
      std::size_t slash = rest.rfind('/');
      std::string_view want = slash == std::string_view::npos ? rest : rest.substr(slash + 1);
      while (p != kNone && inner_->frame.nodes[p].element->element_id().empty())
        p = inner_->frame.nodes[p].parent;
      if (p == kNone || inner_->frame.nodes[p].element->element_id() != want) {
        // Only this candidate is ruled out; the outer loop goes on to later nodes with the same
        // last id.
        ok = false;
        break;
      }
      p = inner_->frame.nodes[p].parent;
      rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(0, slash);
    }
    if (ok) return i;
  }
  return kNone;
}

int Window::find_path(std::uint64_t path) const {
  for (int i = 0; i < static_cast<int>(inner_->frame.nodes.size()); ++i) {
    if (inner_->frame.nodes[i].path == path) return i;
  }
  return kNone;
}

std::optional<QRectF> Window::bounds_of(std::string_view id) const {
  int n = find_node(id);
  if (n == kNone) return std::nullopt;
  return inner_->frame.nodes[n].bounds;
}

// An element that exists but holds no text gives an empty string, unlike an unknown id, which
// gives nullopt. Texts are joined without a separator.
std::optional<std::string> Window::text_of(std::string_view id) const {
  int n = find_node(id);
  if (n == kNone) return std::nullopt;
  // The element's own text, or the texts inside it joined.
  std::string out;
  std::vector<int> stack{n};
  while (!stack.empty()) {
    int k = stack.back();
    stack.pop_back();
    const Node& nd = inner_->frame.nodes[k];
    if (nd.shaped) out += nd.shaped->shown;
    std::vector<int> kids;
    for (int c = nd.first_child; c != kNone; c = inner_->frame.nodes[c].next_sibling)
      kids.push_back(c);
    // Pushed in reverse, so that the first child is popped first and the text comes out in tree
    // order: children "A" and "B" go on as B, A and read "AB".
    stack.insert(stack.end(), kids.rbegin(), kids.rend());
  }
  return out;
}

const Style* Window::painted_style_of(std::string_view id) const {
  int n = find_node(id);
  return n == kNone ? nullptr : inner_->frame.nodes[n].style;
}

std::vector<std::string> Window::ids_at(QPointF point) const {
  std::vector<std::string> out;
  for (int n : hit_path(point)) {
    const auto& id = inner_->frame.nodes[n].element->element_id();
    if (!id.empty()) out.push_back(id);
  }
  return out;
}

void Window::focus(const FocusHandle& h) {
  if (focused_ == h.id()) return;
  // Changed before `ime_update`, because `WindowHost` asks from within that call whether the
  // window has an input-method target.
  focused_ = h.id();
  request_frame();
  platform_->ime_update();
}

void Window::blur() {
  if (!focused_) return;
  focused_.reset();
  request_frame();
  platform_->ime_update();
}

bool Window::contains_focused(std::uint64_t id) const {
  for (int n : focus_path()) {
    const ElementExtras* x = inner_->frame.nodes[n].element->extras_if();
    if (x && x->focus && x->focus->id() == id) return true;
  }
  return false;
}

void Window::focus_next() {
  std::vector<const FocusHandle*> chain;
  for (const Node& nd : inner_->frame.nodes) {
    const ElementExtras* x = nd.element->extras_if();
    if (x && x->focus) chain.push_back(&*x->focus);
  }
  if (chain.empty()) return;
  // Stays at the first element when nothing is focused or the focused id is not in the last frame.
  std::size_t next = 0;
  for (std::size_t i = 0; i < chain.size(); ++i) {
    // With three elements and the last one focused, (2 + 1) % 3 wraps to 0.
    if (focused_ == chain[i]->id()) next = (i + 1) % chain.size();
  }
  focus(*chain[next]);
}

void Window::focus_prev() {
  std::vector<const FocusHandle*> chain;
  for (const Node& nd : inner_->frame.nodes) {
    const ElementExtras* x = nd.element->extras_if();
    if (x && x->focus) chain.push_back(&*x->focus);
  }
  if (chain.empty()) return;
  // Without a focused element in the chain, going backwards starts at the last one.
  std::size_t prev = chain.size() - 1;
  for (std::size_t i = 0; i < chain.size(); ++i) {
    // The size is added before subtracting, as the index is unsigned: from 0 of three, (0 + 3 - 1)
    // % 3 gives 2.
    if (focused_ == chain[i]->id()) prev = (i + chain.size() - 1) % chain.size();
  }
  focus(*chain[prev]);
}

std::vector<std::string_view> Window::context_path() const {
  std::vector<std::string_view> out;
  for (int n : focus_path()) {
    const ElementExtras* x = inner_->frame.nodes[n].element->extras_if();
    if (x && !x->key_context.empty()) out.push_back(x->key_context);
  }
  return out;
}

void Window::set_title(std::string title) {
  title_ = std::move(title);
  platform_->set_title(title_);
}

void Window::set_minimum_size(QSizeF s) {
  min_size_ = s;
  platform_->set_minimum_size(s);
}

void Window::start_window_move() { platform_->start_move(); }

std::optional<QRectF> Window::tooltip_bounds() const {
  if (inner_->tooltip_node == kNone) return std::nullopt;
  // The tooltip's content is the node's first child; its bounds are preferred, and the node's own
  // serve only when it has no child.
  int content = inner_->frame.nodes[inner_->tooltip_node].first_child;
  return content == kNone ? inner_->frame.nodes[inner_->tooltip_node].bounds
                          : inner_->frame.nodes[content].bounds;
}

void Window::set_debug_tree_path(const std::string& path) {
  // Opened for appending, so lines from earlier runs stay. If the file cannot be opened the
  // pointer is null, and `write_debug_tree` does nothing.
  inner_->debug_tree.reset(path.empty() ? nullptr : std::fopen(path.c_str(), "a"));
}

void Window::write_debug_tree() {
  if (!inner_->debug_tree) return;
  QJsonArray elements;
  for (const Node& nd : inner_->frame.nodes) {
    const auto& id = nd.element->element_id();
    // Nodes with neither an id nor text are left out, so the output is a flat list rather than the
    // whole tree.
    if (id.empty() && !nd.shaped) continue;
    QJsonObject o;
    if (!id.empty()) o["id"] = QString::fromStdString(id);
    o["x"] = nd.bounds.x();
    o["y"] = nd.bounds.y();
    o["w"] = nd.bounds.width();
    o["h"] = nd.bounds.height();
    if (nd.shaped) o["text"] = QString::fromStdString(nd.shaped->shown);
    elements.append(o);
  }
  QJsonArray damage;
  for (const QRect& r : frame_damage_)
    damage.append(QJsonArray{r.x(), r.y(), r.width(), r.height()});
  QJsonObject line;
  line["frame"] = static_cast<qint64>(frame_number_);
  line["width"] = size_.width();
  line["height"] = size_.height();
  line["elements"] = elements;
  line["damage"] = damage;
  // The compact form contains no line breaks, so each frame takes exactly one line.
  QByteArray bytes = QJsonDocument(line).toJson(QJsonDocument::Compact);
  bytes.append('\n');
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()),
              inner_->debug_tree.get());
  // Flushed for each frame, so that a reader following the file sees it without waiting for the
  // buffer to fill.
  std::fflush(inner_->debug_tree.get());
}

}  // namespace korvo_ui
