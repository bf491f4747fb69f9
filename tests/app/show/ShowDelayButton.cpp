// Delay buttons in the three units, hovered and disabled, and a delay summary.
#include "DelayArrowWidget.h"
#include "DelayButton.h"
#include "Model.h"
#include "ShowRegistry.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace {

QWidget *showDelayButton(Tarvos *)
{
    // These globals are set before any widget is made: output 0 gets 480 and output 1 gets 48, so
    // each unit row shows two different delays, and output 0 is the one the summary below is set
    // to.
    g_currentScene.outputs[0].delay = 480;
    g_currentScene.outputs[1].delay = 48;
    g_channelRoles[0] = 4;
    auto *host = new QWidget;
    host->setAttribute(Qt::WA_DeleteOnClose);
    host->setStyleSheet(QStringLiteral("background:#2b2b2d;"));
    auto *column = new QVBoxLayout(host);
    const int units[] = {kDelayUnitMs, kDelayUnitCm, kDelayUnitInch};
    for (int unit : units) {
        // The unit is set before the row's buttons call UpdateDelayShow, so each row shows the
        // same two delays in its own unit.
        g_delayUnit = unit;
        auto *row = new QHBoxLayout;
        for (int output : {0, 1}) {
            auto *b = new DelayButton;
            b->setFixedSize(60, 22);
            b->m_output = output;
            b->UpdateDelayShow();
            row->addWidget(b);
        }
        column->addLayout(row);
    }
    auto *hovered = new DelayButton;
    hovered->setFixedSize(60, 22);
    // A sent Enter event puts the button in its hovered look without moving the real pointer;
    // sendEvent delivers it at once.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(hovered, &enter);
    auto *disabled = new DelayButton;
    disabled->setFixedSize(60, 22);
    disabled->setEnabled(false);
    auto *row = new QHBoxLayout;
    row->addWidget(hovered);
    row->addWidget(disabled);
    column->addLayout(row);
    // Back to milliseconds, so the summary and what runs after this show do not see the inch unit
    // the last row left.
    g_delayUnit = kDelayUnitMs;
    auto *summary = new DelayArrowWidget;
    summary->SetChannel(0);
    column->addWidget(summary);
    host->show();
    return host;
}

} // namespace

SONTRIX_SHOW("delay-button", "delay buttons per unit, hovered and disabled, and a delay summary", showDelayButton);
