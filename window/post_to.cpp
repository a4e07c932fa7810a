#include "post_to.h"

#include <utility>

#include <QMetaObject>
#include <QObject>

namespace lumeno {

void postTo(QObject& context, std::function<void()> work) {
    // The analyzer cannot see the posted event take over the slot object Qt allocates here, and
    // reports a leak that is not there.
    QMetaObject::invokeMethod(&context, std::move(work), Qt::QueuedConnection); // NOLINT(clang-analyzer-*)
}

} // namespace lumeno
