#pragma once
// Finds texts cut off by their control: every visible button and label of a
// window (the window itself included) whose text is wider than the room the
// control gives it. Image buttons of the kit are measured with the font and
// rectangle they draw with, in both of their states. Labels that wrap, show an
// image or rich text are left out.
//
//   QVERIFY2(textOverflows(&window).isEmpty(), qPrintable(textOverflows(&window).join('\n')));

#include <QStringList>

class QWidget;

// One line per offender: object name (or class), the text, the width it needs
// and the width it has.
QStringList textOverflows(QWidget *top);
