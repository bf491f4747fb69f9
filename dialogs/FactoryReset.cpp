#include "FactoryReset.h"

#include "Model.h"
#include "ShowMessage.h"
#include "Timing.h"

namespace {
constexpr int kKindWarning = 1;
constexpr int kLayoutYesNo = 4;
constexpr int kAnswerYes = 1;
} // namespace

void askFactoryReset(const QString &question, const QString &noDevice)
{
    if (showMessage(question, kKindWarning, kLayoutYesNo, 0) != kAnswerYes)
        return;
    // The change scanner sends the reset item once the flag is up.
    if (g_connected)
        g_factoryResetRequest = 1;
    else
        showMessage(noDevice, kKindWarning, 0, Timing::kNoticeCloseLongMs);
}
