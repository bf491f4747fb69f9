#pragma once
// The response graph of the main window: a dB-over-frequency grid, the summed
// response of the current output as a filled area under a smooth line, the
// curves of the outputs ticked as auxiliary lines, a numbered marker per band
// and H and L markers for the crossover. Dragging a band marker changes its
// gain, a bandwidth handle its bandwidth, H and L the crossover frequencies;
// each change is reported with eqChanged(index, false).

#include "EQFilter.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QLine>
#include <QPainterPath>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>

#include <array>

class Circlewidget;
class QPainter;

class CCFStatic : public QLabel
{
    Q_OBJECT
public:
    static constexpr int kGridFreqCount = 27;

    explicit CCFStatic(QWidget *parent = nullptr);

    // The corners of the graph's own geometry, the channel kind and channel.
    void setup(int left, int top, int right, int bottom, int kind, int channel);
    // Selects a marker (-1 none), reloads the channel and repaints.
    void selectBand(int index);
    void resetEq();
    void bypassAll(bool restore);
    // Hover texts show 0.0 dB while the channel's EQ is flat (bypassed).
    void setEqFlat(bool flat);

    int selected() const { return m_selected; }
    int hover() const { return m_hover; }
    int channel() const { return m_channel; }
    QRect plotRect() const { return m_plot; }
    const EQFilter &mainFilter() const { return *m_main; }
    Circlewidget *markerWidget() const { return m_marker; }
    bool lastDragResult() const { return m_lastDragResult; }
    // The current channel's line of the last paint.
    const QPainterPath &currentPath() const { return m_currentPath; }
    // Outputs the last paint drew an auxiliary curve for.
    const QVector<int> &lastAuxChannels() const { return m_lastAux; }

    // Where the grid goes, for the plot rectangle in force.
    struct Label {
        QPoint baseline;
        QString text;
    };
    struct Grid {
        QVector<QLine> vertical;
        QVector<QLine> horizontal;
        QVector<Label> dbLabels;
        QVector<Label> freqLabels;
    };
    Grid grid() const;

    static QColor channelColour(int output);
    // A cardinal spline through the points, sampled `segments` times per span.
    static QPainterPath smoothCurvePath(const QVector<QPointF> &points, bool closed = false, double tension = 0.5,
                                        int segments = 2);

signals:
    void eqChanged(int index, bool updateEQMap);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void paintGrid();
    void paintCurves();
    void paintAuxCurves(QPainter &p);
    void drawMarker(QPainter &p, int index, bool selected);
    bool isPassMarker(int index) const { return index == m_hpIndex || index == m_lpIndex; }
    int auxOutputCount() const;

    int m_selected = -1;
    int m_hover = -1;
    EQFilter *m_main;
    EQFilter *m_aux;
    Circlewidget *m_marker;
    int m_kind = kKindOutput;
    int m_channel = 0;
    int m_bandCount = kOutputBands;
    int m_hpIndex = kOutputBands;
    int m_lpIndex = kOutputBands + 1;
    QRect m_plot;
    int m_widgetWidth = 0;
    int m_widgetHeight = 0;
    std::array<int, kGridFreqCount> m_gridFreq{};
    std::array<int, kGridFreqCount> m_gridX{};
    struct AuxLayer {
        QVector<int> channels;
        QVector<QVector<QPointF>> points;
        QRect plot;
        qreal dpr = 1;
        QImage image;
    } m_auxLayer;
    QPainterPath m_currentPath;
    QVector<int> m_lastAux;
    bool m_lastDragResult = false;
    QFont m_markerFont;
};
