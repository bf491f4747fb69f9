#pragma once
// English as a user gets it: through the option menu's language entry, which
// sets the language setting that other windows read (the role buttons' type
// size among them) before the translation changes.

class Tarvos;

namespace UserLanguage {

// Switches the window to English as a click on the option menu's language
// entry does; nothing happens while English already shows. The entry stores
// the choice in the settings like any other click.
void chooseEnglish(Tarvos *window);

} // namespace UserLanguage
