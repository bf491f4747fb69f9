#pragma once
// A combo box whose whole face is a read-only, centred line edit: a click
// anywhere on it opens the list (when there is a choice), whose items are
// centred. Like every kit control it reacts to the wheel only with focus, one
// entry per notch.

#include <QComboBox>

class WheelNotches;

class ComBoxBtn : public QComboBox
{
    Q_OBJECT
public:
    explicit ComBoxBtn(QWidget *parent = nullptr);

public slots:
    // Opens the list when it holds at least two items.
    void popupTop();

protected:
    // With focus: one entry per wheel notch (WheelNotches).
    void wheelEvent(QWheelEvent *event) override;

private:
    WheelNotches *m_wheel;
};
