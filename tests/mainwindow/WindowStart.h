#pragma once
// The start of a main window that serves every row of a test function: taken
// once the first row has it ready, and returned to before each further row.
// Returning closes what a row opened (pop-ups, windows, the option menu by
// its button), gives the language back by the option menu's entry, links
// again only if the row unlinked, writes the model and the processor's store
// back (the change scanner sends what differs) and shows them as a read-back
// does. The check then compares the windows, the model, the processor and
// the window's picture with the start, so that what a row left behind fails
// the next row instead of changing what it sees.

#include "Channel_LineDlg.h"
#include "ModelSnapshot.h"
#include "NumLabel.h"
#include "OptionMenuDlg.h"
#include "SetLanguage.h"
#include "WindowTestKit.h"
#include "myPushButton.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QtTest>

#include <optional>

class WindowStart
{
public:
    // The window and the processor (if any) as they are now: the start.
    void take(Tarvos &window, const SimulatedProcessor *sim)
    {
        m_window = &window;
        // Shown as every return shows it (a fresh window's scene name label
        // waits for its first read-back).
        show(g_currentChannel);
        m_model = ModelSnapshot::take(sim);
        m_language = g_language;
        m_linked = g_connected;
        m_active = window.isActiveWindow();
        m_focus = QApplication::focusWidget();
        m_strip = window.bandScrollBar()->value();
        for (int o = 0; o < kOutputCount; ++o) {
            const myPushButton *b = window.auxLineSelector()->button(o);
            m_auxLines[o] = b && b->state();
        }
        m_topLevels = QApplication::topLevelWidgets();
        m_visible.clear();
        for (QWidget *w : qAsConst(m_topLevels))
            if (w->isVisible())
                m_visible << w;
        m_children = window.children();
        m_picture = window.grab().toImage();
    }
    bool taken() const { return m_model.has_value(); }
    void forget() { m_model.reset(); }

    // Pop-ups closed, the windows and the main window's children a row made
    // deleted, the window's own windows (the overlay) closed.
    void closeOpened()
    {
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        QList<QPointer<QWidget>> made;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMenu *>(w)) // a button's menu: it goes with its button
                continue;
            if (!m_topLevels.contains(w))
                made << w;
            else if (w->isVisible() && !m_visible.contains(w))
                w->close();
        }
        for (QObject *o : m_window->children())
            if (o->isWidgetType() && !static_cast<QWidget *>(o)->isWindow() && !m_children.contains(o))
                made << static_cast<QWidget *>(o);
        for (const QPointer<QWidget> &w : qAsConst(made))
            delete w.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Back to the start, then checked; a failure is the row's.
    void returnTo(SimulatedProcessor *sim)
    {
        Tarvos &w = *m_window;
        closeOpened();
        if (w.isOptionMenuOpen())
            WindowTestKit::click(WindowTestKit::child<QWidget>(w, "QBtn_OptionMenu"));
        if (g_language != m_language) {
            auto *entry = w.optionMenu()->findChild<NumLabel *>(QStringLiteral("QBtn_Language"));
            QVERIFY(entry);
            emit entry->clicked();
            QCOMPARE(g_language, m_language);
        }
        // The focus back first: a box left in an edit commits it now, before
        // the model is written back.
        restoreFocus();
        // The auxiliary lines a row switched, switched back by their buttons.
        for (int o = 0; o < kOutputCount; ++o)
            if (myPushButton *b = w.auxLineSelector()->button(o); b && b->state() != m_auxLines[o])
                b->click();
        const bool linked = sim && sim->isPlugged() && m_linked;
        if (linked) {
            if (!g_connected)
                w.SLOT_AutoConnectUSB();
            QTRY_VERIFY_WITH_TIMEOUT(WindowTestKit::linkedAndRead(w), WindowTestKit::kLinkTimeoutMs);
            QVERIFY2(settledSince(sim, sim->log().size()), "what the row sent was not answered in time");
        }
        // The row's links ended as a read-back ends them, while they are
        // still the ones shown.
        w.SLOT_ReDataOver();
        // A band written back renames the scene when it has gone out: a second
        // pass writes the name back.
        for (int pass = 0; pass < 3; ++pass) {
            const int channel = g_currentChannel;
            const int seen = sim ? sim->log().size() : 0;
            m_model->restore(sim);
            const int startChannel = g_currentChannel;
            g_currentChannel = channel;
            show(startChannel);
            if (!linked)
                break;
            QVERIFY2(settledSince(sim, seen), "the processor did not take the start back in time");
            if (m_model->differences(sim).isEmpty())
                break;
        }
        w.bandScrollBar()->setValue(m_strip);
        if (m_active) {
            w.activateWindow();
            QApplication::setActiveWindow(&w);
            QTRY_VERIFY_WITH_TIMEOUT(w.isActiveWindow(), WindowTestKit::kLinkTimeoutMs);
        }
        restoreFocus();
        check(sim);
    }

private:
    void restoreFocus()
    {
        if (m_focus)
            m_focus->setFocus(Qt::OtherFocusReason);
        else if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
    }

    // The model shown as a read-back shows it, `channel` selected.
    void show(int channel)
    {
        m_window->SLOT_RouteIDChanged(channel);
        m_window->SLOT_ReDataOver();
        // The band editor a row selected: none shows selected at the start.
        for (int b = 0; b < kOutputBands; ++b)
            m_window->bandEditor(b)->setSelected(false);
    }

    static QString describe(const QWidget *w)
    {
        return w ? QStringLiteral("%1 %2").arg(QLatin1String(w->metaObject()->className()), w->objectName())
                 : QStringLiteral("nothing");
    }

    void check(const SimulatedProcessor *sim) const
    {
        QStringList stray;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && !m_visible.contains(w) && w != m_window)
                stray << describe(w);
        QVERIFY2(stray.isEmpty(), qPrintable(QStringLiteral("left open: ") + stray.join(QStringLiteral(", "))));
        QVERIFY2(!QApplication::activePopupWidget(), qPrintable(describe(QApplication::activePopupWidget())));
        QVERIFY2(!QApplication::activeModalWidget(), qPrintable(describe(QApplication::activeModalWidget())));
        const QStringList changed = m_model->differences(sim);
        QVERIFY2(changed.isEmpty(), qPrintable(QStringLiteral("not as at the start: ") + changed.join(QStringLiteral(", "))));
        const QImage now = m_window->grab().toImage();
        QVERIFY2(now == m_picture, qPrintable(QStringLiteral("the main window shows otherwise than at the start: ")
                                              + changedPart(now)));
    }

    // Where `now` differs from the start's picture, and the widget there.
    QString changedPart(const QImage &now) const
    {
        if (now.size() != m_picture.size())
            return QStringLiteral("its size");
        QRect part;
        for (int y = 0; y < now.height(); ++y)
            for (int x = 0; x < now.width(); ++x)
                if (now.pixel(x, y) != m_picture.pixel(x, y))
                    part |= QRect(x, y, 1, 1);
        const qreal scale = now.devicePixelRatio();
        const QPoint middle = part.center() / scale;
        const QWidget *at = m_window->childAt(middle);
        return QStringLiteral("(%1, %2) %3x%4, %5 %6")
            .arg(part.x()).arg(part.y()).arg(part.width()).arg(part.height())
            .arg(describe(at), at && at->parentWidget() ? describe(at->parentWidget()) : QString());
    }

    // What went out since `seen` frames has been answered, and the status polled twice since.
    static bool settledSince(const SimulatedProcessor *sim, int seen)
    {
        return QTest::qWaitFor([&] { return sim->log().size() >= seen + 2 && WindowTestKit::settled(sim->log()); },
                               WindowTestKit::kLinkTimeoutMs);
    }

    Tarvos *m_window = nullptr;
    std::optional<ModelSnapshot> m_model;
    int m_language = 2;
    bool m_linked = false; // a row that unlinks is linked again
    bool m_active = false;
    QPointer<QWidget> m_focus;
    int m_strip = 0;
    bool m_auxLines[kOutputCount] = {};
    QList<QWidget *> m_topLevels;
    QList<QWidget *> m_visible;
    QObjectList m_children;
    QImage m_picture;
};
