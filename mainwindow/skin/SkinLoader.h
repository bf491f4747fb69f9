#pragma once
// The skin: the application style sheet and the folders every window loads its
// images from. Images are addressed as one of the prefixes below followed by
// an image name without extension (g_buttonPath + "LinkUSB_Normal").

#include <QString>

extern int g_skinIndex;         // always 0: nothing selects another skin
extern QString g_themePath;     // ":/Theme/", then ":/Theme/<folder>/"
extern QString g_publicPath;    // g_themePath + "Public/"
extern QString g_outputPath;    // g_themePath + "Output/"
extern QString g_inputMusicPath; // g_themePath + "InputMusic/"
extern QString g_buttonPath;    // g_themePath + "Button/"

// Applies the skin whose number the skin table lists: installs its
// "MainStyle.qss" as the application style sheet and sets the prefixes. A number
// the table does not list changes nothing. Needs the QApplication.
void loadSkin(int skinNumber);
