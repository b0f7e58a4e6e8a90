// korvo/gui/appearances/vibrancy_x11.cpp — the blur-behind property on X11, through Qt's own
// connection to the X server, and the backend the main windows use.
#include "korvo/gui/appearances/vibrancy_x11.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <span>
#include <string_view>

#include <QtCore/QThread>
#include <QtGui/QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QtWidgets/QWidget>

#include "korvo_ui/window.h"

namespace korvo::gui::appearances {
namespace {

template <class T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

// Qt's connection, on the UI thread of an xcb application only.
xcb_connection_t* ui_thread_connection() {
  if (!qGuiApp || QThread::currentThread() != qGuiApp->thread()) return nullptr;
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

xcb_atom_t intern(xcb_connection_t* conn, std::string_view name) {
  const XcbReply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(
          conn, xcb_intern_atom(conn, 0, static_cast<std::uint16_t>(name.size()), name.data()),
          nullptr),
      &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The atoms never change for a server: asked once per connection.
struct Atoms {
  xcb_connection_t* conn = nullptr;
  xcb_atom_t supported = XCB_ATOM_NONE, blur = XCB_ATOM_NONE;
};
const Atoms& atoms_of(xcb_connection_t* conn) {
  static Atoms atoms;
  if (atoms.conn != conn) {
    atoms = Atoms{conn, intern(conn, "_NET_SUPPORTED"), intern(conn, kBlurBehindAtom)};
  }
  return atoms;
}

// Whether the window manager of `window`'s screen lists the blur atom.
bool blur_supported(xcb_connection_t* conn, xcb_window_t window, const Atoms& atoms) {
  const XcbReply<xcb_query_tree_reply_t> tree(
      xcb_query_tree_reply(conn, xcb_query_tree(conn, window), nullptr), &std::free);
  if (!tree) return false;
  // Up to 4096 atoms: far more than any window manager lists.
  const XcbReply<xcb_get_property_reply_t> listed(
      xcb_get_property_reply(
          conn, xcb_get_property(conn, 0, tree->root, atoms.supported, XCB_ATOM_ATOM, 0, 4096),
          nullptr),
      &std::free);
  if (!listed || listed->type != XCB_ATOM_ATOM || listed->format != 32) return false;
  const std::span<const xcb_atom_t> names(
      static_cast<const xcb_atom_t*>(xcb_get_property_value(listed.get())),
      static_cast<std::size_t>(xcb_get_property_value_length(listed.get())) / sizeof(xcb_atom_t));
  for (const xcb_atom_t a : names) {
    if (a == atoms.blur) return true;
  }
  return false;
}

// Waits for a request's answer; an error (a window already gone) is only dropped.
bool succeeded(xcb_connection_t* conn, xcb_void_cookie_t cookie) {
  xcb_generic_error_t* error = xcb_request_check(conn, cookie);
  std::free(error);
  return error == nullptr;
}

class X11BlurBehind final : public VibrancyEffect {
 public:
  explicit X11BlurBehind(xcb_window_t window) : window_(window) {}
  ~X11BlurBehind() override {
    // At the program's end Qt's connection may be gone already, and the window with it.
    if (xcb_connection_t* conn = ui_thread_connection()) {
      succeeded(conn, xcb_delete_property_checked(conn, window_, atoms_of(conn).blur));
    }
  }
  void set_alpha(float) override {}

 private:
  xcb_window_t window_;
};

class X11Backend final : public VibrancyBackend {
 public:
  // Interns the atoms at once, so that a frame asks only for the window manager's list.
  explicit X11Backend(xcb_window_t window) : window_(window) {
    if (xcb_connection_t* conn = ui_thread_connection()) atoms_of(conn);
  }
  std::unique_ptr<VibrancyEffect> create() override {
    xcb_connection_t* conn = ui_thread_connection();
    if (!conn || window_ == XCB_WINDOW_NONE) return nullptr;
    const Atoms& atoms = atoms_of(conn);
    if (atoms.blur == XCB_ATOM_NONE || !blur_supported(conn, window_, atoms)) return nullptr;
    // An empty region: the whole window.
    if (!succeeded(conn, xcb_change_property_checked(conn, XCB_PROP_MODE_REPLACE, window_,
                                                     atoms.blur, XCB_ATOM_CARDINAL, 32, 0,
                                                     nullptr))) {
      return nullptr;
    }
    return std::make_unique<X11BlurBehind>(window_);
  }

 private:
  xcb_window_t window_;
};

// The main window's own X window, found only when an effect is to be made.
class WindowBackend final : public VibrancyBackend {
 public:
  explicit WindowBackend(korvo_ui::Window& window) : window_(window) {}
  std::unique_ptr<VibrancyEffect> create() override {
    if (!ui_thread_connection()) return nullptr;
    QWidget* host = window_.native_parent();
    if (!host) return nullptr;
    return X11Backend(static_cast<xcb_window_t>(host->window()->winId())).create();
  }

 private:
  korvo_ui::Window& window_;
};

}  // namespace

std::unique_ptr<VibrancyBackend> x11_vibrancy_backend(std::uint32_t window_id) {
  return std::make_unique<X11Backend>(window_id);
}

void apply_vibrancy(VibrancyState& state, korvo_ui::Window& window, float alpha) {
  WindowBackend backend(window);
  apply_vibrancy(state, backend, alpha);
}

}  // namespace korvo::gui::appearances
