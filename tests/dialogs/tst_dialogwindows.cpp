// Every dialog and message box of the program as a window: frameless, of the
// dialog type, with nothing the window manager could draw above it or offer
// to minimise it by; and a minimise that comes anyway, from the dialog's own
// call or from the window manager, is undone, so a modal dialog never hides
// while it blocks the main window.

#include "Waits.h"
#include "WindowTestKit.h"

#include "AboutDlg.h"
#include "DefaultSourceDlg.h"
#include "DelayDlg.h"
#include "EncryPwd_Dlg.h"
#include "LoadDisplayDlg.h"
#include "MCUPreset_Load_Save_Dlg.h"
#include "MixInputDlg.h"
#include "Msg_LinkCH_Dlg.h"
#include "QMsgBox.h"
#include "SaveDlg.h"
#include "SkinLoader.h"
#include "UpgradeDlg.h"
#include "UpgradeProcessDlg.h"

#include <QApplication>
#include <QPointer>
#include <QWindow>
#include <QWindowStateChangeEvent>
#include <QtTest>

#include <memory>

namespace {

const char *const kDialogs[] = {
    "QMsgBox notice", "QMsgBox question", "Msg_LinkCH_Dlg", "MixInputDlg",    "DelayDlg",
    "UpgradeDlg",     "UpgradeProcessDlg", "AboutDlg",      "DefaultSourceDlg", "EncryPwd_Dlg",
    "MCUPreset_Load_Save_Dlg", "SaveDlg",  "LoadDisplayDlg",
};

QDialog *make(const QString &name)
{
    if (name == QLatin1String("QMsgBox notice"))
        return new QMsgBox(nullptr, QStringLiteral("notice"), 2, 0, 0);
    if (name == QLatin1String("QMsgBox question"))
        return new QMsgBox(nullptr, QStringLiteral("question?"), 1, 4, 0);
    if (name == QLatin1String("Msg_LinkCH_Dlg"))
        return new Msg_LinkCH_Dlg;
    if (name == QLatin1String("MixInputDlg"))
        return new MixInputDlg;
    if (name == QLatin1String("DelayDlg")) {
        auto *dlg = new DelayDlg;
        dlg->setAttribute(Qt::WA_DeleteOnClose, false); // the test deletes it
        return dlg;
    }
    if (name == QLatin1String("UpgradeDlg"))
        return new UpgradeDlg;
    if (name == QLatin1String("UpgradeProcessDlg"))
        return new UpgradeProcessDlg;
    if (name == QLatin1String("AboutDlg"))
        return new AboutDlg;
    if (name == QLatin1String("DefaultSourceDlg"))
        return new DefaultSourceDlg;
    if (name == QLatin1String("EncryPwd_Dlg"))
        return new EncryPwd_Dlg;
    if (name == QLatin1String("MCUPreset_Load_Save_Dlg")) {
        auto *dlg = new MCUPreset_Load_Save_Dlg;
        dlg->setMode(MCUPreset_Load_Save_Dlg::ModeSaveAs);
        return dlg;
    }
    if (name == QLatin1String("SaveDlg")) {
        auto *dlg = new SaveDlg;
        dlg->setSlot(1);
        return dlg;
    }
    if (name == QLatin1String("LoadDisplayDlg"))
        return new LoadDisplayDlg;
    return nullptr;
}

} // namespace

class TestDialogWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void framelessDialogs_data();
    void framelessDialogs();
    void minimiseIsUndone_data();
    void minimiseIsUndone();

private:
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<QDialog> m_dialog;
};

void TestDialogWindows::initTestCase()
{
    loadSkin(g_skinIndex);
}

void TestDialogWindows::init()
{
    WindowTestKit::resetState();
    m_messages = std::make_unique<MessageRecorder>();
}

void TestDialogWindows::cleanup()
{
    m_dialog.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_messages.reset();
}

void TestDialogWindows::framelessDialogs_data()
{
    QTest::addColumn<QString>("dialog");
    for (const char *name : kDialogs)
        QTest::newRow(name) << QString::fromLatin1(name);
}

// The flags the shown window carries, as the window system gets them.
void TestDialogWindows::framelessDialogs()
{
    QFETCH(QString, dialog);
    m_dialog.reset(make(dialog));
    QVERIFY(m_dialog);
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    const Qt::WindowFlags flags = m_dialog->windowHandle()->flags();
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
    QVERIFY(flags & Qt::FramelessWindowHint);
    const struct {
        Qt::WindowType hint;
        const char *name;
    } forbidden[] = {
        {Qt::WindowTitleHint, "title"},
        {Qt::WindowSystemMenuHint, "system menu"},
        {Qt::WindowMinimizeButtonHint, "minimise button"},
        {Qt::WindowMaximizeButtonHint, "maximise button"},
        {Qt::CustomizeWindowHint, "customised decorations"},
    };
    for (const auto &f : forbidden)
        QVERIFY2(!(flags & f.hint), f.name);
}

void TestDialogWindows::minimiseIsUndone_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<bool>("fromWindowManager"); // else the dialog's own showMinimized
    for (const char *name : kDialogs) {
        QTest::addRow("%s, showMinimized", name) << QString::fromLatin1(name) << false;
        QTest::addRow("%s, window manager", name) << QString::fromLatin1(name) << true;
    }
}

// Shown modal as the program shows it, then minimised: it comes back, still
// the modal window, where the user can see and answer it.
void TestDialogWindows::minimiseIsUndone()
{
    QFETCH(QString, dialog);
    QFETCH(bool, fromWindowManager);
    m_dialog.reset(make(dialog));
    QVERIFY(m_dialog);
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    QCOMPARE(QApplication::activeModalWidget(), m_dialog.get());

    QWindow *window = m_dialog->windowHandle();
    if (fromWindowManager) {
        // What the platform reports when the window manager iconifies the
        // window: the window's new state, then the state-change event.
        window->setWindowStates(Qt::WindowMinimized);
        QWindowStateChangeEvent change(Qt::WindowNoState);
        QCoreApplication::sendEvent(window, &change);
    } else {
        m_dialog->showMinimized();
    }
    TRY_VERIFY(!m_dialog->isMinimized());
    TRY_VERIFY(!(window->windowStates() & Qt::WindowMinimized));
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), m_dialog.get());
}

QTEST_MAIN(TestDialogWindows)
#include "tst_dialogwindows.moc"
