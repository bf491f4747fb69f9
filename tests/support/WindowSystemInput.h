#pragma once
// Input as the window system hands it to Qt, so that it takes the path a
// user's does: the application's event filters, the hit test of the window,
// modality and the widget under the pointer decide where it goes.
//
// Positions are in the coordinates of the widget given; each event goes to
// that widget's top-level window and is delivered before the call returns.

#include <QPoint>
#include <Qt>

class QWidget;

namespace WindowSystemInput {

// The pointer moved to `at` over `widget` (no button held): the widgets it
// leaves and enters are told so.
void movePointer(QWidget *widget, const QPoint &at);
// One wheel event with the pointer at `at`: an angle delta (dx, dy; 120 one
// notch, up and right positive), in a touchpad's phase when it has one, with
// its pixel delta. Whether a widget took it.
bool turnWheel(QWidget *widget, const QPoint &at, const QPoint &angleDelta, Qt::ScrollPhase phase = Qt::NoScrollPhase,
               const QPoint &pixelDelta = QPoint());
// One notch-sized or smaller turn as above, with `modifiers` held and, when
// `inverted`, with the deltas the system inverted (natural scrolling).
bool turnWheel(QWidget *widget, const QPoint &at, const QPoint &angleDelta, Qt::KeyboardModifiers modifiers,
               bool inverted);
// What the window manager sends for Alt+F4 or its close button.
void closeWindow(QWidget *window);

} // namespace WindowSystemInput
