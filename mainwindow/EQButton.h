#pragma once
// A push button that shows a small response curve of one channel: its EQ, or
// with the fill flag its crossover, drawn over the whole button. While the
// configuration is locked it shows a flat line instead, whatever the EQ.
// (It lives beside EQFilter, whose curves it draws; the kit below may not use
// the window layer.)

#include <QColor>
#include <QPushButton>
#include <QRect>

class EQFilter;

class EQButton : public QPushButton
{
    Q_OBJECT
public:
    explicit EQButton(QWidget *parent = nullptr);
    ~EQButton() override;

    // kind 4 is an output (index 0..7), any other kind an input (index 0..5);
    // an index outside its range is drawn as the nearest channel.
    void setChannel(int index, int kind, bool fill);
    // All bands of the button's channel (and its linked outputs) to their
    // default gain, or back (restore).
    void bypassAll(bool restore);

    int channelIndex() const { return m_index; }
    int channelKind() const { return m_kind; }

signals:
    void rightButtonClicked(QPoint globalPos);

public slots:
    void CustomRightButtonClicked(const QPoint &pos);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void placeFilter();

    EQFilter *m_filter;
    int m_width = 0;
    int m_height = 0;
    int m_kind = 0;
    int m_index = 3;
    bool m_fill = false;
    QColor m_curveColour{QStringLiteral("#3599ff")};
    QColor m_disabledColour{QStringLiteral("#556472")};
    QRect m_plotRect;
};
