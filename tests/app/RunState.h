#pragma once
// What a row of a driven program may leave behind and the next row would
// see, as one line of named fields ("state" in InputScript.h): a test keeps
// the program for its next row only when the line equals the one it read
// at the start (ProgramTestKit::stateDifference names the field that
// differs when it does not).

#include <QByteArray>

class QWidget;
class SimulatedProcessor;

class RunState
{
public:
    // "model=... processor=... windows=..." of the program now; `main` the
    // main window, `sim` the processor behind the HID seam.
    static QByteArray describe(QWidget *main, const SimulatedProcessor &sim);
};
