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
    ButtonLight,    // light button face, for dark text
    Close,          // close cross
    CloseHover,     // close cross in the accent colour
    IconInfo,       // round "i"
    IconWarning,    // triangle "!"
    IconError,      // round cross
    IconUpgradeFailed,
    IconUpgradeDone,
    IconUnplugged,  // plug with a break
    Thumbnail,      // skin preview: the main window in miniature
    WindowFace,     // main window background: top bar, channel column, bottom bar
    Minimise,       // minimise bar
    MinimiseHover,  // minimise bar in the accent colour
    MenuIcon,       // three bars on a button face
    MenuIconOn,     // three bars on the accent face
    Check,          // small toggle box, off
    CheckOn,        // small toggle box, on (accent with a tick)
    Radio,          // radio indicator, off: a ring
    RadioOn,        // radio indicator, on: an accent ring with an accent dot
    ArrowDown,      // drop-down arrow
    ArrowDownHover, // drop-down arrow in the accent colour
    // Slider parts: a track (plain, accent-filled, or accent on one half) and a knob.
    Groove,
    GrooveFilled,
    GrooveFilledLeft,
    GrooveFilledRight,
    Handle,
    GrooveCentred,       // track across the middle, for handles centred in the groove
    GrooveCentredFilled, // the same track in the accent colour
    HandleFocus,         // knob with an accent edge: its slider has the focus
    StripPanel,      // output strip background
    StripPanelFocus, // the same with the accent edge: the current channel
    Speaker,         // speaker symbol on a button face (mute off)
    SpeakerMuted,    // crossed speaker on the accent face
    ArrowRight,      // submenu arrow
    RingBack,       // progress ring, empty: dim annulus on transparent
    RingFront,      // progress ring, filled: accent annulus on transparent
    SliderGroove,   // slider groove: dim bar along the long side, centred at 2/3 of the short side
    SliderFill,     // slider groove overlay: the same bar in the accent colour
    SliderHandle,   // slider handle: light knob
    MixerFace,       // mixer dialog background: Face with an output heading over each column
    SeatFace,        // seat delay dialog background: Face with a car seen from above, front at the top
    // Pictograms: light line drawings with one accent part, on a transparent ground.
    PictLanguage,    // globe
    PictUpgrade,     // chip with an upward arrow
    PictHelp,        // question mark in a circle
    PictAbout,       // "i" in a circle
    PictMixer,       // three slider tracks with their knobs
    PictReset,       // circular arrow
    PictPower,       // power symbol
    PictExit,        // arrow leaving a door frame
    PictSignal,      // sine wave on a screen
    PictInLink,      // arrow into a chain link
    PictOutLink,     // arrow out of a chain link
    PictAdvanced,    // gear
    PictOpen,        // open folder
    PictSave,        // diskette
    PictPrint,       // printer
    PictPresetCall,  // arrow out of a tray
    PictPresetStore, // arrow into a tray
    Switch,          // slide switch, off: dim track, knob at the left
    SwitchOn,        // slide switch, on: accent track, knob at the right
    Browse,          // button face with a folder
    BrowseHover,     // the same with the accent edge
    AppIcon,         // the program's icon: a response curve over EQ sliders
};

struct SkinImage {
    const char *path;  // under the resource root ":/", without extension
    int width;
    int height;
    ImageLook look;
    const char *label; // UTF-8 text drawn centred on the image; "" for none
    bool plain = false; // one flat colour on purpose (the skin test allows it)
};

// Marks a row whose image is one colour by design.
inline constexpr bool kPlainByDesign = true;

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
    {"Theme/Default/ThumbPic", 120, 80, ImageLook::Thumbnail, ""},

    // Default skin: main window.
    {"Theme/Default/Face/CH_Main", 1160, 720, ImageLook::WindowFace, ""},
    {"Theme/Default/Face/Main_Moravo", 1160, 720, ImageLook::WindowFace, ""},
    {"Theme/Default/Public/Min_Normal", 20, 20, ImageLook::Minimise, ""},
    {"Theme/Default/Public/Min_Focus", 20, 20, ImageLook::MinimiseHover, ""},
    {"Theme/Default/Public/Close_Normal", 20, 20, ImageLook::Close, ""},
    {"Theme/Default/Public/Close_Focus", 20, 20, ImageLook::CloseHover, ""},
    {"Theme/Default/Public/ComboBox/combo_arraw_normal", 12, 12, ImageLook::ArrowDown, ""},
    {"Theme/Default/Public/ComboBox/combo_arraw_focus", 12, 12, ImageLook::ArrowDownHover, ""},
    {"Theme/Default/Button/LinkUSB_Normal", 75, 23, ImageLook::Button, ""},
    {"Theme/Default/Button/LinkUSB_Sel", 75, 23, ImageLook::ButtonOn, ""},
    {"Theme/Default/Button/OptionMenu_Normal", 51, 31, ImageLook::MenuIcon, ""},
    {"Theme/Default/Button/OptionMenu_Focus", 51, 31, ImageLook::MenuIconOn, ""},
    {"Theme/Default/Button/EQ_ALLBY_Normal", 55, 23, ImageLook::Button, ""},
    {"Theme/Default/Button/EQ_ALLBY_Sel", 55, 23, ImageLook::ButtonOn, ""},
    {"Theme/Default/Button/Reset_Normal", 81, 23, ImageLook::ButtonLight, ""},
    {"Theme/Default/Button/Reset_Down", 81, 23, ImageLook::ButtonOn, ""},
    {"Theme/Default/Button/Link_Normal", 21, 21, ImageLook::Check, ""},
    {"Theme/Default/Button/Link_Down", 21, 21, ImageLook::CheckOn, ""},
    {"Theme/Default/Button/ReSetEQ_Normal", 54, 23, ImageLook::Button, ""},
    {"Theme/Default/Button/ReSetEQ_Focus", 54, 23, ImageLook::ButtonOn, ""},

    // OptionMenuDlg: entry icons and the dynamic-bass switch.
    {"Theme/Default/Button/Language_ico", 24, 24, ImageLook::PictLanguage, ""},
    {"Theme/Default/Button/Upgrade_ico", 24, 24, ImageLook::PictUpgrade, ""},
    {"Theme/Default/Button/Help_ico", 24, 24, ImageLook::PictHelp, ""},
    {"Theme/Default/Button/About_ico", 24, 24, ImageLook::PictAbout, ""},
    {"Theme/Default/Button/Mixer_ico", 24, 24, ImageLook::PictMixer, ""},
    {"Theme/Default/Button/ResetFactory_ico", 24, 24, ImageLook::PictReset, ""},
    {"Theme/Default/Button/BootDefault_ico", 24, 24, ImageLook::PictPower, ""},
    {"Theme/Default/Button/Exit_ico", 24, 24, ImageLook::PictExit, ""},
    {"Theme/Default/Button/DynBass_OFF", 42, 18, ImageLook::Switch, ""},
    {"Theme/Default/Button/DynBass_On", 42, 18, ImageLook::SwitchOn, ""},
    // OptionMenuDlg: the noise-gate slider (groove per language, handle
    // travel inside margins 6, 2, 6, 0).
    {"Theme/Default/MainGain/CH_InputNoise_Normal", 161, 21, ImageLook::GrooveCentred, ""},
    {"Theme/Default/MainGain/CH_InputNoise_Act", 161, 21, ImageLook::GrooveCentredFilled, ""},
    {"Theme/Default/MainGain/EN_InputNoise_Normal", 161, 21, ImageLook::GrooveCentred, ""},
    {"Theme/Default/MainGain/EN_InputNoise_Act", 161, 21, ImageLook::GrooveCentredFilled, ""},
    {"Theme/Default/MainGain/InputNoise_Thumb", 12, 17, ImageLook::Handle, ""},
    // Default skin: EncryPwd_Dlg.
    {"Theme/Default/Public/Encry_BG", 318, 204, ImageLook::Face, ""},

    // Default skin: RadiusProgressBar.
    {"Theme/Default/Processbar/radius_back", 500, 20, ImageLook::Button, ""},
    {"Theme/Default/Processbar/radius_front", 500, 20, ImageLook::ButtonOn, ""},
    // UpgradeDlg and UpgradeProcessDlg.
    {"Theme/Default/Upgrade/Choose_BG", 348, 204, ImageLook::Face, ""},
    {"Theme/Default/Upgrade/Upgrade_edit", 249, 24, ImageLook::Button, ""},
    {"Theme/Default/Upgrade/Btn_ChooseFile_Normal", 29, 24, ImageLook::Browse, ""},
    {"Theme/Default/Upgrade/Btn_ChooseFile_Focus", 29, 24, ImageLook::BrowseHover, ""},

    // AboutDlg.
    {"Theme/Default/Face/About_BG", 348, 204, ImageLook::Face, ""},

    // DefaultSourceDlg.
    {"Theme/Default/Face/DefaultSource", 348, 204, ImageLook::Face, ""},
    // CH_Map_Button
    {"Theme/Default/Output/CH_Map_Normal", 101, 21, ImageLook::Button, ""},
    {"Theme/Default/Output/CH_Map_Focus", 101, 21, ImageLook::ButtonHover, ""},
    {"Theme/Default/Public/QMenu_right_arrow", 8, 8, ImageLook::ArrowRight, ""},

    // CH_OutRoute
    {"Theme/Default/Output/OutCH_BK_Normal", 286, 77, ImageLook::StripPanel, ""},
    {"Theme/Default/Output/OutCH_BK_Focus", 286, 77, ImageLook::StripPanelFocus, ""},
    {"Theme/Default/Output/CH_BK_Normal", 51, 51, ImageLook::Button, ""},
    {"Theme/Default/Output/CH_BK_Focus", 51, 51, ImageLook::ButtonHover, ""},
    {"Theme/Default/Output/CH_BK_Sel", 51, 51, ImageLook::ButtonLight, ""},
    {"Theme/Default/Output/Pol_Normal", 41, 23, ImageLook::Button, ""},
    {"Theme/Default/Output/Sel_Pol_Normal", 41, 23, ImageLook::ButtonLight, ""},
    {"Theme/Default/Output/MUTENormal", 41, 23, ImageLook::Speaker, ""},
    {"Theme/Default/Output/Sel_MuteNormal", 41, 23, ImageLook::SpeakerMuted, ""},

    // OutEQControls
    {"Theme/Default/Output/EQ_BG", 115, 98, ImageLook::Panel, "", kPlainByDesign},
    {"Theme/Default/Output/EQ", 106, 6, ImageLook::Groove, ""},
    {"Theme/Default/Output/EQ_Active", 106, 6, ImageLook::GrooveFilled, ""},
    {"Theme/Default/Output/EQ_db_Left", 106, 6, ImageLook::GrooveFilledLeft, ""},
    {"Theme/Default/Output/EQ_db_Right", 106, 6, ImageLook::GrooveFilledRight, ""},
    {"Theme/Default/Output/EQthumb", 8, 6, ImageLook::Handle, ""},
    {"Theme/Default/Public/EQ/EQByPass_Normal", 17, 15, ImageLook::Check, ""},
    {"Theme/Default/Public/EQ/EQByPass_Sel", 17, 15, ImageLook::CheckOn, ""},
    // QCustomProgressbar: the loading overlay's ring.
    {"Theme/Default/Processbar/progress_back", 260, 260, ImageLook::RingBack, ""},
    {"Theme/Default/Processbar/progress_front", 260, 260, ImageLook::RingFront, ""},

    // PixmapSlider: the output strip's gain slider (groove 101 x 21, handle
    // travel inside margins 6, 9, 5, 2).
    {"Theme/Default/Output/Out_Gain_Back", 101, 21, ImageLook::SliderGroove, ""},
    {"Theme/Default/Output/Out_Gain_Back_Act", 101, 21, ImageLook::SliderFill, ""},
    {"Theme/Default/Output/Out_Gain_Thumb", 9, 10, ImageLook::SliderHandle, ""},

    // MCUPreset_Load_Save_Dlg: the six slot buttons.
    {"Theme/Default/Button/PG_BG_Normal", 100, 38, ImageLook::Button, ""},
    {"Theme/Default/Button/PG_BG_Focus", 100, 38, ImageLook::ButtonHover, ""},
    {"Theme/Default/Button/PG_BG_Sel", 100, 38, ImageLook::ButtonOn, ""},

    // MCUPresetDlg: the call and store icons.
    {"Theme/Default/MCUPreset/ReadPreset_ICO", 22, 15, ImageLook::PictPresetCall, ""},
    {"Theme/Default/MCUPreset/WritePreset_ICO", 22, 15, ImageLook::PictPresetStore, ""},
    // MainGain_Dlg (its mute images are CH_OutRoute's).
    {"Theme/Default/MainGain/MainVol_Back", 232, 31, ImageLook::GrooveCentred, ""},
    {"Theme/Default/MainGain/MainVol_Back_active", 232, 31, ImageLook::GrooveCentredFilled, ""},
    {"Theme/Default/MainGain/Main_Thumb", 12, 22, ImageLook::Handle, ""},

    // Msg_LinkCH_Dlg (background and close button: the message box's).
    {"Theme/Default/Public/LR_Link_Msg/Radio_Normal", 24, 24, ImageLook::Radio, ""},
    {"Theme/Default/Public/LR_Link_Msg/Radio_Sel", 24, 24, ImageLook::RadioOn, ""},

    // MixInputDlg, MixControl.
    {"Theme/Default/MixInput/Hilevel_AUX_Mixer_BG", 1008, 630, ImageLook::MixerFace, ""},
    {"Theme/Default/MixInput/BLE_OPT_Mix_BG", 1008, 630, ImageLook::MixerFace, ""},
    {"Theme/Default/MixInput/Hilevel_AUX_Mixer_Moravo_BG", 814, 476, ImageLook::MixerFace, ""},
    {"Theme/Default/MixInput/BLE_OPT_Mix_Moravo_BG", 814, 476, ImageLook::MixerFace, ""},
    {"Theme/Default/MixInput/Source_Normal", 75, 23, ImageLook::Button, ""},
    {"Theme/Default/MixInput/Source_Focus", 75, 23, ImageLook::ButtonHover, ""},
    {"Theme/Default/MixInput/Source_Sel", 75, 23, ImageLook::ButtonOn, ""},
    {"Theme/Default/MixInput/switch_OFF", 20, 10, ImageLook::Switch, ""},
    {"Theme/Default/MixInput/switch_ON", 20, 10, ImageLook::SwitchOn, ""},
    {"Theme/Default/MixInput/mixer_channel", 80, 20, ImageLook::GrooveCentred, ""},
    {"Theme/Default/MixInput/mixer_channel_ACT", 80, 20, ImageLook::GrooveCentredFilled, ""},
    {"Theme/Default/MixInput/no_focusThumb", 10, 14, ImageLook::Handle, ""},
    {"Theme/Default/MixInput/focusThumb", 10, 14, ImageLook::HandleFocus, ""},

    // HLP_Dlg: slider track, step buttons and the combo arrow.
    {"Theme/Default/HLP/HLP_Slider_Normal", 120, 16, ImageLook::Groove, ""},
    {"Theme/Default/HLP/HLP_Slider_Active", 120, 16, ImageLook::GrooveFilled, ""},
    {"Theme/Default/HLP/Combo_Arrow", 12, 12, ImageLook::ArrowDown, ""},
    {"Theme/Default/Button/Redu_Normal", 21, 23, ImageLook::Button, "-"},
    {"Theme/Default/Button/Redu_Focus", 21, 23, ImageLook::ButtonHover, "-"},
    {"Theme/Default/Button/Add_Normal", 21, 23, ImageLook::Button, "+"},
    {"Theme/Default/Button/Add_Focus", 21, 23, ImageLook::ButtonHover, "+"},

    // DelayForm shares the crossover panel's slider groove and step buttons.
    // DelayForm: the unit buttons (their texts are drawn by the button).
    {"Theme/Default/Delay_Uint/CM_Unit_Normal", 31, 23, ImageLook::Button, ""},
    {"Theme/Default/Delay_Uint/CM_Unit_Focus", 31, 23, ImageLook::ButtonLight, ""},
    {"Theme/Default/Delay_Uint/CM_Unit_Sel", 31, 23, ImageLook::ButtonOn, ""},
    {"Theme/Default/Delay_Uint/MS_Unit_Normal", 31, 23, ImageLook::Button, ""},
    {"Theme/Default/Delay_Uint/MS_Unit_Focus", 31, 23, ImageLook::ButtonLight, ""},
    {"Theme/Default/Delay_Uint/MS_Unit_Sel", 31, 23, ImageLook::ButtonOn, ""},
    {"Theme/Default/Delay_Uint/Inch_Unit_Normal", 31, 23, ImageLook::Button, ""},
    {"Theme/Default/Delay_Uint/Inch_Unit_Focus", 31, 23, ImageLook::ButtonLight, ""},
    {"Theme/Default/Delay_Uint/Inch_Unit_Sel", 31, 23, ImageLook::ButtonOn, ""},
    // Channel_LineDlg: one toggle button per output.
    {"Theme/Default/ChannelLine/Ch1_Normal", 40, 23, ImageLook::Button, "CH1"},
    {"Theme/Default/ChannelLine/Ch1_Focus", 40, 23, ImageLook::ButtonHover, "CH1"},
    {"Theme/Default/ChannelLine/Ch1_Sel", 40, 23, ImageLook::ButtonOn, "CH1"},
    {"Theme/Default/ChannelLine/Ch2_Normal", 40, 23, ImageLook::Button, "CH2"},
    {"Theme/Default/ChannelLine/Ch2_Focus", 40, 23, ImageLook::ButtonHover, "CH2"},
    {"Theme/Default/ChannelLine/Ch2_Sel", 40, 23, ImageLook::ButtonOn, "CH2"},
    {"Theme/Default/ChannelLine/Ch3_Normal", 40, 23, ImageLook::Button, "CH3"},
    {"Theme/Default/ChannelLine/Ch3_Focus", 40, 23, ImageLook::ButtonHover, "CH3"},
    {"Theme/Default/ChannelLine/Ch3_Sel", 40, 23, ImageLook::ButtonOn, "CH3"},
    {"Theme/Default/ChannelLine/Ch4_Normal", 40, 23, ImageLook::Button, "CH4"},
    {"Theme/Default/ChannelLine/Ch4_Focus", 40, 23, ImageLook::ButtonHover, "CH4"},
    {"Theme/Default/ChannelLine/Ch4_Sel", 40, 23, ImageLook::ButtonOn, "CH4"},
    {"Theme/Default/ChannelLine/Ch5_Normal", 40, 23, ImageLook::Button, "CH5"},
    {"Theme/Default/ChannelLine/Ch5_Focus", 40, 23, ImageLook::ButtonHover, "CH5"},
    {"Theme/Default/ChannelLine/Ch5_Sel", 40, 23, ImageLook::ButtonOn, "CH5"},
    {"Theme/Default/ChannelLine/Ch6_Normal", 40, 23, ImageLook::Button, "CH6"},
    {"Theme/Default/ChannelLine/Ch6_Focus", 40, 23, ImageLook::ButtonHover, "CH6"},
    {"Theme/Default/ChannelLine/Ch6_Sel", 40, 23, ImageLook::ButtonOn, "CH6"},
    {"Theme/Default/ChannelLine/Ch7_Normal", 40, 23, ImageLook::Button, "CH7"},
    {"Theme/Default/ChannelLine/Ch7_Focus", 40, 23, ImageLook::ButtonHover, "CH7"},
    {"Theme/Default/ChannelLine/Ch7_Sel", 40, 23, ImageLook::ButtonOn, "CH7"},
    {"Theme/Default/ChannelLine/Ch8_Normal", 40, 23, ImageLook::Button, "CH8"},
    {"Theme/Default/ChannelLine/Ch8_Focus", 40, 23, ImageLook::ButtonHover, "CH8"},
    {"Theme/Default/ChannelLine/Ch8_Sel", 40, 23, ImageLook::ButtonOn, "CH8"},

    // DelayDlg: the background, the seat images (set A and B of each role
    // take the image set of the role's group) and the unit list's arrow.
    {"Theme/Default/Sound/DelayDlg_BG", 840, 660, ImageLook::SeatFace, ""},
    {"Theme/Default/Sound/Delay_Uint_ico", 12, 12, ImageLook::ArrowDown, ""},
    {"Theme/Default/Sound/Left/L_Hight_Normal", 31, 23, ImageLook::Button, "LT"},
    {"Theme/Default/Sound/Left/L_Hight_Focus", 31, 23, ImageLook::ButtonHover, "LT"},
    {"Theme/Default/Sound/Left/L_Hight_Sel", 31, 23, ImageLook::ButtonOn, "LT"},
    {"Theme/Default/Sound/Left/L_Gen_Normal", 31, 23, ImageLook::Button, "L"},
    {"Theme/Default/Sound/Left/L_Gen_Focus", 31, 23, ImageLook::ButtonHover, "L"},
    {"Theme/Default/Sound/Left/L_Gen_Sel", 31, 23, ImageLook::ButtonOn, "L"},
    {"Theme/Default/Sound/Right/R_Hight_Normal", 31, 23, ImageLook::Button, "RT"},
    {"Theme/Default/Sound/Right/R_Hight_Focus", 31, 23, ImageLook::ButtonHover, "RT"},
    {"Theme/Default/Sound/Right/R_Hight_Sel", 31, 23, ImageLook::ButtonOn, "RT"},
    {"Theme/Default/Sound/Right/R_Gen_Normal", 31, 23, ImageLook::Button, "R"},
    {"Theme/Default/Sound/Right/R_Gen_Focus", 31, 23, ImageLook::ButtonHover, "R"},
    {"Theme/Default/Sound/Right/R_Gen_Sel", 31, 23, ImageLook::ButtonOn, "R"},
    {"Theme/Default/Sound/Center/C_Hight_Normal", 31, 23, ImageLook::Button, "CT"},
    {"Theme/Default/Sound/Center/C_Hight_Focus", 31, 23, ImageLook::ButtonHover, "CT"},
    {"Theme/Default/Sound/Center/C_Hight_Sel", 31, 23, ImageLook::ButtonOn, "CT"},
    {"Theme/Default/Sound/Center/C_Gen_Normal", 31, 23, ImageLook::Button, "C"},
    {"Theme/Default/Sound/Center/C_Gen_Focus", 31, 23, ImageLook::ButtonHover, "C"},
    {"Theme/Default/Sound/Center/C_Gen_Sel", 31, 23, ImageLook::ButtonOn, "C"},
    {"Theme/Default/Sound/Pass/L_Pass_Normal", 31, 23, ImageLook::Button, "LS"},
    {"Theme/Default/Sound/Pass/L_Pass_Focus", 31, 23, ImageLook::ButtonHover, "LS"},
    {"Theme/Default/Sound/Pass/L_Pass_Sel", 31, 23, ImageLook::ButtonOn, "LS"},
    {"Theme/Default/Sound/Pass/R_Pass_Normal", 31, 23, ImageLook::Button, "RS"},
    {"Theme/Default/Sound/Pass/R_Pass_Focus", 31, 23, ImageLook::ButtonHover, "RS"},
    {"Theme/Default/Sound/Pass/R_Pass_Sel", 31, 23, ImageLook::ButtonOn, "RS"},
    {"Theme/Default/Sound/Pass/Pass_Normal", 31, 23, ImageLook::Button, "S"},
    {"Theme/Default/Sound/Pass/Pass_Focus", 31, 23, ImageLook::ButtonHover, "S"},
    {"Theme/Default/Sound/Pass/Pass_Sel", 31, 23, ImageLook::ButtonOn, "S"},
    {"Theme/Default/Sound/Center/RC_Gen_Normal", 31, 23, ImageLook::Button, "RC"},
    {"Theme/Default/Sound/Center/RC_Gen_Focus", 31, 23, ImageLook::ButtonHover, "RC"},
    {"Theme/Default/Sound/Center/RC_Gen_Sel", 31, 23, ImageLook::ButtonOn, "RC"},
    // DelayArrowWidget: the summary's background.
    {"Theme/Default/Sound/DelayAllUint", 80, 86, ImageLook::Button, ""},

    // OptionsMenuBtn and PresetFileBtn: the pop-up menus' entry icons.
    {"Theme/Default/Menu_ico/mix_ico", 16, 16, ImageLook::PictMixer, ""},
    {"Theme/Default/Menu_ico/signalgen_ico", 16, 16, ImageLook::PictSignal, ""},
    {"Theme/Default/Menu_ico/inlink_ico", 16, 16, ImageLook::PictInLink, ""},
    {"Theme/Default/Menu_ico/outlink_ico", 16, 16, ImageLook::PictOutLink, ""},
    {"Theme/Default/Menu_ico/Advanced_ico", 16, 16, ImageLook::PictAdvanced, ""},
    {"Theme/Default/Menu_ico/upgrade_ico", 16, 16, ImageLook::PictUpgrade, ""},
    {"Theme/Default/Menu_ico/reset_ico", 16, 16, ImageLook::PictReset, ""},
    {"Theme/Default/Menu_ico/Lang_ico", 16, 16, ImageLook::PictLanguage, ""},
    {"Theme/Default/Menu_ico/about_ico", 16, 16, ImageLook::PictAbout, ""},
    {"Theme/Default/Menu_ico/open_ico", 16, 16, ImageLook::PictOpen, ""},
    {"Theme/Default/Menu_ico/savesignal_ico", 16, 16, ImageLook::PictSave, ""},
    {"Theme/Default/Menu_ico/Print_ico", 16, 16, ImageLook::PictPrint, ""},

    // Second skin: three button images (nothing selects this skin).
    {"Theme/OB/Button/LinkUSB_Normal", 75, 23, ImageLook::Button, ""},
    {"Theme/OB/Button/LinkUSB_Sel", 75, 23, ImageLook::ButtonOn, ""},
    {"Theme/OB/Button/OptionMenu_Normal", 51, 31, ImageLook::MenuIcon, ""},
};

// The program's icon in the desktop's icon theme: drawn by the same generator
// but not a skin image (not compiled into the program); the build installs it
// as <icon theme>/128x128/apps/<path>.png.
inline constexpr SkinImage kDesktopIcon = {"sontrix", 128, 128, ImageLook::AppIcon, ""};
