#pragma once
// Shared by the firmware tests: the update dialog reached as the user reaches
// it, through the option menu's "固件更新" entry, with the user's steps run
// inside its modal loop; and the fixture of a shown main window linked to the
// simulated processor, with a folder for image files and the file dialog scripted.

#include "ModalDriver.h"
#include "WindowTestKit.h"

#include "ChooserScript.h"
#include "FirmwareState.h"
#include "NumLabel.h"
#include "OptionMenuDlg.h"
#include "Tarvos.h"
#include "Timing.h"
#include "UpgradeDlg.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace UpgradeTestKit {

// Opens the option menu, clicks "固件更新" and runs `steps` in the dialog once
// it is the active modal window. Returns when the dialog's modal run has
// ended: closed by the steps, or by the option menu once the upgrade goes ahead.
inline void runUpgradeDialog(Tarvos &window, std::function<void(UpgradeDlg *)> steps)
{
    if (!window.isOptionMenuOpen())
        window.on_QBtn_OptionMenu_clicked();
    ModalDriver<UpgradeDlg>::when(std::move(steps), 20000, AfterAction::LeaveOpen);
    QTest::mouseClick(WindowTestKit::child<NumLabel>(*window.optionMenu(), "QBtn_Upgrade"), Qt::LeftButton);
}

// The browse button, answered by the scripted file dialog.
inline void browse(UpgradeDlg *dlg, ChooserScript &files, const QString &path)
{
    files.answer(path);
    QTest::mouseClick(WindowTestKit::child<QPushButton>(*dlg, "m_bBrowse"), Qt::LeftButton);
}

inline QPushButton *updateButton(UpgradeDlg *dlg)
{
    return WindowTestKit::child<QPushButton>(*dlg, "QButton_Upgrade");
}

// A test class's fixture (a second base beside QObject).
class UpgradeWindow : protected WindowTestKit::SimulatedWindow
{
protected:
    // No remembered image; the window linked and shown, every wait on the
    // processor shrunk as far as it may be (a row may set another scale after).
    void startUpgradeWindow()
    {
        Timing::setScale(Timing::kLeastScale);
        startSimulation();
        g_firmwareFilePath.clear();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_files = std::make_unique<ChooserScript>();
        linkWindow();
        window().show();
    }
    void stopUpgradeWindow()
    {
        m_files.reset();
        stopSimulation();
        m_dir.reset();
        Timing::setScale(1.0);
    }
    QString imagePath(const char *name) const { return m_dir->filePath(QString::fromUtf8(name)); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ChooserScript> m_files;
};

} // namespace UpgradeTestKit
