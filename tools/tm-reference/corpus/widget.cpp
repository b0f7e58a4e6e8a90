// A C++ widget with templates, namespaces, lambdas and modern syntax.
#include <memory>
#include <string>
#include <vector>

namespace ui::detail {

// With the default N, a 4-byte int satisfies this and an 8-byte type does not.
template <typename T, std::size_t N = 4>
concept Small = sizeof(T) <= N;

template <class T>
class Widget final : public Base<T> {
 public:
  explicit Widget(std::string name) noexcept : name_(std::move(name)) {}
  ~Widget() override = default;

  [[nodiscard]] auto size() const -> std::size_t { return items_.size(); }
  void add(T item) { items_.push_back(std::move(item)); }

  template <typename F>
  void each(F&& f) const {
    for (const auto& item : items_) std::forward<F>(f)(item);
  }

 private:
  // The constructor always initialises name_, so this default is not used by it.
  std::string name_ = "widget — ✓ 😀";
  std::vector<T> items_;
  static constexpr int kLimit = 1'000;
};

}  // namespace ui::detail

int main() {
  auto w = std::make_unique<ui::detail::Widget<int>>("w");
  w->add(42);
  int total = 0;
  w->each([&total](int v) mutable { total += v; });
  // In a raw string the \n stays two characters, a backslash and an n.
  auto raw = R"(raw "string" \n)";
  const char8_t* u8 = u8"ünï";
  if constexpr (sizeof(int) == 4) {
    // With a 4-byte int, 42 becomes 84, which exceeds 0x2A (42), so main returns 0.
    total <<= 1;
  }
  return total > 0x2A ? 0 : static_cast<int>(3.0f);
}
