#pragma once

#include <QList>
#include <QRect>

class QWidget;

namespace lumeno {

// The window's place between runs (settings/remembered_places.h).

// Moves `window`, not yet shown, to where it was when it last closed, brought onto a screen that
// exists now. Where no place is remembered the desktop places it.
void placeWhereItWas(QWidget& window);

// Remembers where `window` stands, frame included; writes nothing when that is where it was.
void rememberPlace(const QWidget& window);

// `saved` moved, not resized, so that it lies on a screen: the screen of `available` (the usable
// area of each screen, the primary one first) that holds most of it, the primary one where none
// holds any. It keeps its place where it fits; it goes against the screen's edge where it stood
// beyond it, and to the top left corner where it is larger than the screen.
QRect placedOnAScreen(const QRect& saved, const QList<QRect>& available);

} // namespace lumeno
