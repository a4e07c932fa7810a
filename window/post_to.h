#pragma once

#include <functional>

class QObject;

namespace lumeno {

// Runs `work` soon on the thread of `context`, from its event loop, and not at all once `context`
// is gone. Callable from any thread: this is how the worker hands things to the window.
void postTo(QObject& context, std::function<void()> work);

} // namespace lumeno
