#pragma once
// Making one of the program's windows the active one, where the window system
// lets a client do it. Wayland does not (the compositor alone decides): there
// a request changes nothing and only draws Qt's warning on stderr.

class QWidget;

namespace WindowActivation {

// Whether the platform lets the program activate its own windows.
bool available();
// Activates `window` where available(); nothing elsewhere.
void request(QWidget *window);

} // namespace WindowActivation
