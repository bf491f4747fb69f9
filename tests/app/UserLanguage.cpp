#include "UserLanguage.h"

#include "NumLabel.h"
#include "OptionMenuDlg.h"
#include "SetLanguage.h"
#include "Tarvos.h"

namespace UserLanguage {

void chooseEnglish(Tarvos *window)
{
    if (g_language == 1)
        return;
    // The entry's own signal: what its click does, without sliding the menu
    // in and out around it.
    auto *entry = window->optionMenu()->findChild<NumLabel *>(QStringLiteral("QBtn_Language"));
    if (entry)
        emit entry->clicked();
}

} // namespace UserLanguage
