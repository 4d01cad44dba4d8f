#pragma once

#include <functional>

namespace corvant {

// The canvas as the workspace controller sees it: the scroll position along the chain of groups
// and the window frames it has built. The screen implements it; tests use a fake.
class CanvasPort {
public:
    virtual ~CanvasPort() = default;

    // Laid out with a size: the extents below mean something.
    virtual bool attached() const = 0;
    // The viewport's extent along the chain (width in columns, height in rows).
    virtual double viewportExtent() const = 0;
    virtual double offset() const = 0;
    virtual double maxOffset() const = 0;
    // Scrolls to `target` over a short ease, replacing a running scroll; `done` runs when it
    // arrives, not when it is replaced or stopped.
    virtual void animateTo(double target, std::function<void()> done) = 0;
    virtual void jumpTo(double target) = 0;
    virtual void stopScrolling() = 0;
    // Whether the window in the slot has a frame now (it is built only while in view).
    virtual bool hasFrame(int slot) const = 0;
    virtual void focusFrame(int slot) = 0;
};

} // namespace corvant
