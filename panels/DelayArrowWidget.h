#pragma once
// The summary box of the seat delay dialog: the speaker-role name of one
// output as its title and, below it, that output's delay in the two units
// other than the display unit (g_delayUnit), which the dialog's boxes show.
// It reads the model only, at SetChannel; while it shows no valid output it
// draws its background alone.

#include <QString>
#include <QWidget>

#include <array>

class DelayArrowWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRoleNameCount = 30; // role codes 0..29

    explicit DelayArrowWidget(QWidget *parent = nullptr);

    // Output 0..7; any other value shows no output.
    void SetChannel(int output);
    int channel() const { return m_output; }
    void ReTranslate();

    // The texts as drawn, for the owner and the tests: the role name (empty
    // for a role without a name or no output), and the value and unit name of
    // the row at y 50 (row 0) and y 75 (row 1); empty rows for a unit code
    // other than 4, 5 and 6.
    QString titleText() const;
    QString rowValue(int row) const;
    QString rowUnit(int row) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The unit codes of the two rows for the display unit, or {0, 0}.
    static std::array<int, 2> rowUnits();
    QString valueText(int unit) const;
    QString unitName(int unit) const;

    int m_output = 0;
    QString m_msText;
    QString m_cmText;
    QString m_inchText;
    std::array<QString, kRoleNameCount> m_roleNames;
    std::array<QString, 3> m_unitNames; // ms, cm, inch
};
