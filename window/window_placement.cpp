#include "window_placement.h"

#include "remembered_places.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace lumeno {
namespace {

// The usable area of every screen there is now, the primary one first.
QList<QRect> screensNow() {
    QList<QRect> available;
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        available.append(primary->availableGeometry());
    }
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen()) {
            available.append(screen->availableGeometry());
        }
    }
    return available;
}

qint64 overlap(const QRect& a, const QRect& b) {
    const QRect common = a.intersected(b);
    return static_cast<qint64>(common.width()) * common.height();
}

int placedAlong(int start, int length, int screenStart, int screenLength) {
    return std::max(screenStart, std::min(start, screenStart + screenLength - length));
}

} // namespace

QRect placedOnAScreen(const QRect& saved, const QList<QRect>& available) {
    if (available.isEmpty()) {
        return saved;
    }
    // The primary screen unless another holds more of the window; max_element keeps the first of equals.
    const QRect& screen =
        *std::max_element(available.begin(), available.end(),
                          [&saved](const QRect& a, const QRect& b) { return overlap(a, saved) < overlap(b, saved); });
    return {QPoint(placedAlong(saved.x(), saved.width(), screen.x(), screen.width()),
                   placedAlong(saved.y(), saved.height(), screen.y(), screen.height())),
            saved.size()};
}

void placeWhereItWas(QWidget& window) {
    if (const std::optional<QRect> saved = settings::windowPlace()) {
        window.move(placedOnAScreen(*saved, screensNow()).topLeft()); // a window's pos() is its frame's
    }
}

void rememberPlace(const QWidget& window) {
    // Written through to the disk, which can take a while on a busy machine: not when nothing changed.
    if (settings::windowPlace() != window.frameGeometry()) {
        settings::rememberWindowPlace(window.frameGeometry());
    }
}

} // namespace lumeno
