#pragma once
// The speaker-role button of an output strip: shows the output's role and,
// on a click, opens the menu of the 25 roles grouped by seat. Roles other
// outputs use, and the roles their exclusion lists name, are disabled there.
// Choosing a role stores it with its crossover and mixer defaults, resets the
// bass phase and emits eqChanged(). Disabled while the roles are locked.

#include <QPushButton>
#include <QString>
#include <QVector>

class QAction;
class QMenu;
class QWidgetAction;

class CH_Map_Button : public QPushButton
{
    Q_OBJECT
public:
    explicit CH_Map_Button(QWidget *parent = nullptr);

    // Binds the button to output `channel` (0..7) and shows its role.
    void setChannel(int channel, int kind);
    int channel() const { return m_channel; }

    // Shows the role of the bound output. A role byte above 24 shows as "空";
    // the model keeps it (refreshing never writes the model).
    void updateText();
    int shownRole() const { return m_shownRole; }

    void setLocked(bool lock);
    bool isLocked() const { return m_locked; }

    // Rebuilds the menu in the current language.
    void retranslate();

    // Ticks and enables the role actions for the roles all outputs have now:
    // what the menu shows when it opens. popupmenu() runs this, then the menu.
    void prepareMenu();
    QMenu *roleMenu() const { return m_menu; }
    // The action of role 0..24, or null.
    QAction *roleAction(int role) const;

    // The translated name of role 0..24 ("空" for any other value).
    static QString roleName(int role);

signals:
    void eqChanged();
    void doubleClicked();
    void rightButtonClicked(QPoint globalPos);

public slots:
    void CH_Map_Changed(QAction *mAct);
    void popupmenu();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void buildMenu(bool first);
    QWidgetAction *titleAction(QMenu *owner, const QString &title);
    void applyFontSize(QWidget *w) const;

    QMenu *m_menu = nullptr;
    QVector<QAction *> m_roleActions;
    int m_channel = -1;
    int m_kind = 0;
    bool m_locked = false;
    int m_shownRole = 0;
};
