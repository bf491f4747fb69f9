#include "LogCategories.h"

// QtCriticalMsg: debug, info and warning messages stay off until a logging
// rule enables them; nothing here logs at critical.
Q_LOGGING_CATEGORY(lcHid, "sontrix.hid", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcLink, "sontrix.link", QtCriticalMsg)
