#pragma once
// Every image of the built-in skins, in one table. The image generator in
// tools/imagegen draws each row at build time and the skin test checks that
// each row loads with its size. A window that needs a new image adds its row
// here; nothing else has to change.

// How a row is drawn. All looks share one dark-panel palette with one accent
// colour (see tools/imagegen/main.cpp).
enum class ImageLook {
    Face,           // dialog or window background: panel with a title band
    Panel,          // plain panel
    Button,         // button face, off
    ButtonHover,    // button face, off, under the mouse
    ButtonOn,       // button face, on (accent filled)
    ButtonDisabled, // button face, dimmed
    Close,          // close cross
    CloseHover,     // close cross in the accent colour
    IconInfo,       // round "i"
    IconWarning,    // triangle "!"
    IconError,      // round cross
    IconUpgradeFailed,
    IconUpgradeDone,
    IconUnplugged,  // plug with a break
    Thumbnail,      // skin preview: panel with its label
};

struct SkinImage {
    const char *path;  // under the resource root ":/", without extension
    int width;
    int height;
    ImageLook look;
    const char *label; // UTF-8 text drawn centred on the image; "" for none
};

inline constexpr SkinImage kSkinImages[] = {
    // Default skin: message box.
    {"Theme/Default/Face/MsgBox_BG", 348, 204, ImageLook::Face, ""},
    {"Theme/Default/Public/MsgCLose", 18, 18, ImageLook::Close, ""},
    {"Theme/Default/Public/MsgCLose_H", 18, 18, ImageLook::CloseHover, ""},
    {"Theme/Default/MsgBox/Info_ico", 40, 40, ImageLook::IconInfo, ""},
    {"Theme/Default/MsgBox/Warn_ico", 40, 40, ImageLook::IconWarning, ""},
    {"Theme/Default/MsgBox/Error_ico", 40, 40, ImageLook::IconError, ""},
    {"Theme/Default/MsgBox/Upgrade_fail", 40, 40, ImageLook::IconUpgradeFailed, ""},
    {"Theme/Default/MsgBox/Upgrade_success", 40, 40, ImageLook::IconUpgradeDone, ""},
    {"Theme/Default/MsgBox/CloseUSB", 40, 40, ImageLook::IconUnplugged, ""},
    // Default skin: preview named by both rows of the skin table.
    {"Theme/Default/ThumbPic", 120, 80, ImageLook::Thumbnail, "Default"},

    // Second skin: three button images (nothing selects this skin).
    {"Theme/OB/Button/LinkUSB_Normal", 75, 23, ImageLook::Button, ""},
    {"Theme/OB/Button/LinkUSB_Sel", 75, 23, ImageLook::ButtonOn, ""},
    {"Theme/OB/Button/OptionMenu_Normal", 51, 31, ImageLook::Button, ""},
};
