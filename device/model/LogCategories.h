#pragma once
// Diagnostics of the device layer. Every category is off by default, so a
// normal run prints nothing; turn one on with, for example,
// QT_LOGGING_RULES="sontrix.*=true".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcHid)
Q_DECLARE_LOGGING_CATEGORY(lcLink)
