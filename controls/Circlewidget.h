#pragma once
// The marker of the selected item on the EQ graph: a small solid disc with an
// optional text (the band number), inside a halo that grows and fades in a
// loop while animated. A marker whose geometry is still null stops its own
// animation at the first frame.

#include <QColor>
#include <QString>
#include <QWidget>

class QTimer;

class Circlewidget : public QWidget
{
    Q_OBJECT
public:
    explicit Circlewidget(QWidget *parent = nullptr);

    // True (re)starts the 60 ms animation clock, false stops it.
    void setAnimated(bool animated);
    bool isAnimated() const;
    // Drawn at the next repaint; no repaint of its own.
    void setText(const QString &text);
    QString text() const { return m_text; }
    void setColor(const QColor &colour);
    QColor color() const { return m_colour; }
    // Drawn at the next repaint.
    void setTextColor(const QColor &colour);
    QColor textColor() const { return m_textColour; }

    int haloRadius() const { return m_haloRadius; }
    // Halo opacity in tenths; below 0 paints as 0.
    int haloOpacityStep() const { return m_opacityStep; }

    static constexpr int kFrameMs = 60;

signals:
    void clicked();

public slots:
    void nextAnimationFrame();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_haloRadius = 5;
    int m_opacityStep = 7;
    QString m_text;
    QColor m_colour{QStringLiteral("#22e5d2")};
    QColor m_textColour{QStringLiteral("#031a17")};
    QTimer *m_timer;
};
