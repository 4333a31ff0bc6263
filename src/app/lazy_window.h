#pragma once
// A window built the first time it is needed, so painting the main window at start-up does not
// wait for it. Whoever asks only for a window already built gets none before that.

#include <functional>
#include <memory>
#include <utility>

namespace yubimaru {

template <typename Window>
class LazyWindow {
public:
    // `build` makes the window and wires it; it is called once, at the first get().
    explicit LazyWindow(std::function<std::unique_ptr<Window>()> build) : build_(std::move(build)) {}

    Window& get() {
        if (!window_) window_ = build_();
        return *window_;
    }
    // The window if it was built, else nullptr.
    Window* built() const { return window_.get(); }

private:
    std::function<std::unique_ptr<Window>()> build_;
    std::unique_ptr<Window> window_;
};

}  // namespace yubimaru
