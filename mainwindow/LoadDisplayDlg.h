#pragma once
// The overlay shown while a bulk transfer with the processor runs (read-back
// after linking, sending a loaded scene, reading all presets, loading or
// storing a device preset): a translucent, frameless, always-on-top window laid
// over the main window, darkening it and showing the progress ring. The main
// window runs it modally; progress reports advance it, the last one fades it
// out, and a watchdog hides it when no report comes for 3 s, so a stalled
// transfer never leaves the main window blocked.

#include <QDialog>
#include <QPointer>
#include <QRect>

namespace Ui {
class LoadDisplayDlg;
}
class QCustomProgressbar;
class QPropertyAnimation;
class QTimer;

class LoadDisplayDlg : public QDialog
{
    Q_OBJECT
public:
    explicit LoadDisplayDlg(QWidget *parent = nullptr);
    ~LoadDisplayDlg() override;

    // The area to darken, in screen coordinates of the main window; it also
    // becomes the overlay's geometry.
    void setShadeGeometry(const QRect &rect);
    QRect shadeRect() const { return m_shade; }
    // The darkened area in the overlay's own coordinates.
    QRect shadedArea() const;
    int maximumProgress() const { return m_maximum; }
    QCustomProgressbar *progressRing() const;
    bool isWatchdogRunning() const;
    // Fades the window opacity in from 0 over 300 ms, ending a fade-out still
    // running from an earlier transfer (which would otherwise hide this one).
    void startFadeIn();
    bool isFadingOut() const;

signals:
    void reseTopHint(bool);

public slots:
    // One progress report: the number of the frame just answered.
    void setPersent(int mPos);
    void setMaxRange(int maxPos);
    void HideWidget();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // A window-opacity animation, not started.
    QPropertyAnimation *fade(double from, double to, int ms);

    Ui::LoadDisplayDlg *ui;
    int m_maximum = 0;
    QRect m_shade{QPoint(0, 0), QPoint(-1, -1)};
    QTimer *m_watchdog;
    QPointer<QPropertyAnimation> m_fadeIn;
    QPointer<QPropertyAnimation> m_fadeOut;
};
