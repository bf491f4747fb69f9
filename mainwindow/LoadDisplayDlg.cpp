/*
 * Drives the loading overlay. Each progress report from setPersent shows the overlay if it is
 * hidden, advances the ring and restarts the watchdog. The report that equals the maximum set by
 * setMaxRange replaces any fade-in with a fade-out, and the end of that fade hides the overlay.
 * Fades are window-opacity animations built by fade, held through QPointer and deleted when they
 * stop. The watchdog also starts on every show, so an overlay opened by exec is guarded before any
 * report arrives.
 */
#include "LoadDisplayDlg.h"

#include "ui_LoadDisplayDlg.h"

#include "DialogWindow.h"
#include "QCustomProgressbar.h"
#include "Timing.h"

#include <QPainter>
#include <QPropertyAnimation>
#include <QTimer>

LoadDisplayDlg::LoadDisplayDlg(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::LoadDisplayDlg)
    , m_watchdog(new QTimer(this))
{
    ui->setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    // Placed over the main window by setShadeGeometry.
    DialogWindow::frame(this, Qt::WindowStaysOnTopHint, DialogWindow::OwnPlace);
    m_watchdog->setInterval(Timing::kOverlayWatchdogMs);
    // Hiding a dialog also ends its exec, so a timeout returns control to the main window that
    // runs it modally.
    connect(m_watchdog, &QTimer::timeout, this, &QWidget::hide);
}

LoadDisplayDlg::~LoadDisplayDlg()
{
    delete ui;
}

QCustomProgressbar *LoadDisplayDlg::progressRing() const
{
    return ui->QLoading_widget;
}

void LoadDisplayDlg::setMaxRange(int maxPos)
{
    m_maximum = maxPos;
    ui->QLoading_widget->setMaxRange(maxPos);
}

void LoadDisplayDlg::setShadeGeometry(const QRect &rect)
{
    m_shade = rect;
    setGeometry(rect);
}

QRect LoadDisplayDlg::shadedArea() const
{
    // The shade's size placed at the origin. A shade from (100,50) to (899,649) gives (0,0) to
    // (799,599). The default shade gives an empty rectangle, so nothing is darkened before
    // setShadeGeometry.
    return QRect(QPoint(0, 0), QPoint(m_shade.right() - m_shade.left(), m_shade.bottom() - m_shade.top()));
}

bool LoadDisplayDlg::isWatchdogRunning() const
{
    return m_watchdog->isActive();
}

bool LoadDisplayDlg::isFadingOut() const
{
    return m_fadeOut && m_fadeOut->state() == QAbstractAnimation::Running;
}

void LoadDisplayDlg::startFadeIn()
{
    if (m_fadeOut)
        m_fadeOut->stop();
    if (m_fadeIn)
        m_fadeIn->stop();
    m_fadeIn = fade(0.0, 1.0, Timing::kOverlayFadeInMs);
    m_fadeIn->start(QAbstractAnimation::DeleteWhenStopped);
}

QPropertyAnimation *LoadDisplayDlg::fade(double from, double to, int ms)
{
    auto *a = new QPropertyAnimation(this, "windowOpacity", this);
    a->setDuration(ms);
    a->setStartValue(from);
    a->setEndValue(to);
    return a;
}

void LoadDisplayDlg::showEvent(QShowEvent *event)
{
    // From the moment it shows: a bulk exchange that never reports must not
    // leave the modal overlay up for good.
    m_watchdog->start();
    QDialog::showEvent(event);
}

void LoadDisplayDlg::setPersent(int mPos)
{
    if (isHidden())
        show();
    ui->QLoading_widget->setPersent(mPos);
    m_watchdog->start();
    // Only a report equal to the maximum ends the run. With a maximum of 40, reports 1 to 39
    // advance the ring and 40 starts the fade-out; a report above the maximum does not end it.
    if (mPos != m_maximum)
        return;

    if (m_fadeIn)
        m_fadeIn->stop();
    if (m_fadeOut)
        m_fadeOut->stop();
    m_fadeOut = fade(1.0, 0.0, Timing::kOverlayFadeOutMs);
    connect(m_fadeOut, &QAbstractAnimation::finished, this, &LoadDisplayDlg::HideWidget);
    m_fadeOut->start(QAbstractAnimation::DeleteWhenStopped);
    m_watchdog->stop();
}

void LoadDisplayDlg::HideWidget()
{
    hide();
}

void LoadDisplayDlg::paintEvent(QPaintEvent *event)
{
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(QStringLiteral("#000000")));
        p.setPen(Qt::NoPen);
        p.setOpacity(0.6);
        p.drawRect(shadedArea());
    }
    QDialog::paintEvent(event);
}
