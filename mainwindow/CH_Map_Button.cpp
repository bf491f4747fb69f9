/*
 * Builds and drives the role menu of an output's role button. buildMenu creates one checkable
 * action per role, stored by role number in m_roleActions, and files them under seat submenus with
 * disabled title rows. prepareMenu sets ticks and enabled states from g_channelRoles and
 * g_roleExclusions just before popupmenu shows the menu. A chosen action reaches CH_Map_Changed,
 * which stores the role through applyChannelRole and refreshes the button text from the model.
 * retranslate discards the menu and its actions and builds them again.
 */
#include "CH_Map_Button.h"

#include "MarklessFocus.h"
#include "Model.h"
#include "MyMenuItem.h"
#include "SetLanguage.h"
#include "SpeakerRoles.h"

#include <QMenu>
#include <QMouseEvent>
#include <QWidgetAction>

namespace {

// Indexed by role number, and roleName translates the entry at run time, so this order must match
// the role numbers that buildMenu places in the menu.
const char *const kRoleNames[kRoleCount] = {
    QT_TRANSLATE_NOOP("CH_Map_Button", "空"),
    QT_TRANSLATE_NOOP("CH_Map_Button", "前左高频"),
    QT_TRANSLATE_NOOP("CH_Map_Button", "前左中频"),
    QT_TRANSLATE_NOOP("CH_Map_Button", "前左低频"),
    QT_TRANSLATE_NOOP("CH_Map_Button", "前左中高"),
    QT_TRANSLATE_NOOP("CH_Map_Button", "前左中低"),
    QT_TRANSLATE_NOOP("CH_Map_Button", "前左全频"),
    QT_TRANSLATE_NOOP("CH_Map_Button", "前右高频"),
    QT_TRANSLATE_NOOP("CH_Map_Button", "前右中频"),
    QT_TRANSLATE_NOOP("CH_Map_Button", "前右低频"),
    QT_TRANSLATE_NOOP("CH_Map_Button", "前右中高"),
    QT_TRANSLATE_NOOP("CH_Map_Button", "前右中低"),
    QT_TRANSLATE_NOOP("CH_Map_Button", "前右全频"),
    QT_TRANSLATE_NOOP("CH_Map_Button", "后左高频"),
    QT_TRANSLATE_NOOP("CH_Map_Button", "后左低频"),
    QT_TRANSLATE_NOOP("CH_Map_Button", "后左全频"),
    QT_TRANSLATE_NOOP("CH_Map_Button", "后右高频"),
    QT_TRANSLATE_NOOP("CH_Map_Button", "后右低频"),
    QT_TRANSLATE_NOOP("CH_Map_Button", "后右全频"),
    QT_TRANSLATE_NOOP("CH_Map_Button", "中置高频"),
    QT_TRANSLATE_NOOP("CH_Map_Button", "中置低频"),
    QT_TRANSLATE_NOOP("CH_Map_Button", "中置全频"),
    QT_TRANSLATE_NOOP("CH_Map_Button", "左超低"),
    QT_TRANSLATE_NOOP("CH_Map_Button", "右超低"),
    QT_TRANSLATE_NOOP("CH_Map_Button", "超低"),
};

// A role byte the tables know, else 0: roles come from the processor and from
// files as any byte.
int knownRole(int role)
{
    return role >= 0 && role < kRoleCount ? role : 0;
}

// The kind value of an output channel: updateText leaves the text unchanged for any other kind.
constexpr int kOutputKind = 4;

} // namespace

CH_Map_Button::CH_Map_Button(QWidget *parent)
    : QPushButton(parent)
{
    // Drawn without a focus mark: focus by click only, and no key opens its menu.
    MarklessFocus::apply(this);
    // The clicked connection is made only on this first build, so rebuilds by retranslate never
    // open the menu twice per click.
    buildMenu(true);
}

QString CH_Map_Button::roleName(int role)
{
    return tr(kRoleNames[knownRole(role)]);
}

QAction *CH_Map_Button::roleAction(int role) const
{
    // Bounds-checked because exclusion lists may name any number; prepareMenu skips whatever this
    // returns null for.
    return role >= 0 && role < m_roleActions.size() ? m_roleActions[role] : nullptr;
}

void CH_Map_Button::applyFontSize(QWidget *w) const
{
    const QString sheet = g_language == 1 ? QStringLiteral("font-size:9px;") : QStringLiteral("font-size:12px;");
    // A sheet set again, even the same, polishes the widget anew and loads
    // its skin images again: only a change is set.
    if (w->styleSheet() != sheet)
        w->setStyleSheet(sheet);
}

QWidgetAction *CH_Map_Button::titleAction(QMenu *owner, const QString &title)
{
    auto *action = new QWidgetAction(owner);
    // The action owns its row: it goes with the menu on every rebuild.
    action->setDefaultWidget(new MyMenuItem(title));
    action->setEnabled(false);
    return action;
}

void CH_Map_Button::buildMenu(bool first)
{
    // Menu rows show the short band names, since the submenu and its title rows give the side and
    // seat; the button itself shows the full role name.
    const QString shortText[6] = {tr("高频"), tr("中频"), tr("低频"), tr("中高频"), tr("中低频"), tr("全频")};
    const QString left = tr("左");
    const QString right = tr("右");
    // Rear and centre seats have a tweeter, a woofer and a full-range role only.
    const QString seatTexts[3] = {shortText[0], shortText[2], shortText[5]};

    m_menu = new QMenu(this);
    // m_roleActions[r] is role r, and each action's data holds r for CH_Map_Changed to read back.
    for (int r = 0; r < kRoleCount; ++r) {
        auto *action = new QAction(this);
        action->setData(r);
        action->setCheckable(true);
        // Each action reaches the slot itself, whether it is chosen from a
        // submenu the menu opened or triggered on its own.
        connect(action, &QAction::triggered, this, [this, action] { CH_Map_Changed(action); });
        m_roleActions.append(action);
    }
    // Sets the row text of role r and returns its action to be added.
    auto role = [this](int r, const QString &text) {
        m_roleActions[r]->setText(text);
        return m_roleActions[r];
    };

    m_menu->addAction(role(0, roleName(0)));
    QMenu *front = m_menu->addMenu(tr("前置"));
    front->addAction(titleAction(front, left));
    QMenu *rear = m_menu->addMenu(tr("后置"));
    rear->addAction(titleAction(rear, left));
    QMenu *center = m_menu->addMenu(tr("中置"));
    QMenu *sub = m_menu->addMenu(tr("超低"));

    // Front roles 1..6 are left and 7..12 right; rear 13..15 are left and 16..18 right; centre is
    // 19..21; subwoofer roles 22..24 keep their full names.
    for (int i = 0; i < 6; ++i)
        front->addAction(role(1 + i, shortText[i]));
    front->addAction(titleAction(front, right));
    for (int i = 0; i < 6; ++i)
        front->addAction(role(7 + i, shortText[i]));

    for (int i = 0; i < 3; ++i)
        rear->addAction(role(13 + i, seatTexts[i]));
    rear->addAction(titleAction(rear, right));
    for (int i = 0; i < 3; ++i)
        rear->addAction(role(16 + i, seatTexts[i]));

    for (int i = 0; i < 3; ++i)
        center->addAction(role(19 + i, seatTexts[i]));
    for (int r = 22; r <= 24; ++r)
        sub->addAction(role(r, roleName(r)));

    applyFontSize(m_menu);
    if (first)
        connect(this, &QPushButton::clicked, this, &CH_Map_Button::popupmenu);
}

void CH_Map_Button::retranslate()
{
    delete m_menu; // with its submenus and title rows
    m_menu = nullptr;
    // The actions are children of the button, not the menu, so they are deleted here separately.
    qDeleteAll(m_roleActions);
    m_roleActions.clear();
    buildMenu(false);
    updateText();
}

void CH_Map_Button::setChannel(int channel, int kind)
{
    m_channel = channel;
    m_kind = kind;
    updateText();
}

void CH_Map_Button::updateText()
{
    // Unbound buttons and non-output buttons keep their text.
    if (m_kind != kOutputKind || m_channel < 0 || m_channel >= kOutputCount)
        return;
    m_shownRole = knownRole(g_channelRoles[m_channel]);
    applyFontSize(this);
    setText(roleName(m_shownRole));
}

void CH_Map_Button::setLocked(bool lock)
{
    m_locked = lock;
    setCursor(lock ? Qt::ArrowCursor : Qt::PointingHandCursor);
    setEnabled(!lock);
    update();
}

void CH_Map_Button::prepareMenu()
{
    // Every action is first unticked and enabled, so nothing from the last opening carries over.
    for (QAction *action : qAsConst(m_roleActions)) {
        action->setChecked(false);
        action->setEnabled(true);
    }
    // Each role in use is ticked. For each other output, a list whose first entry is that output's
    // role disables every role it names. Example: output 3 holds role r and a list {r, a, b}
    // exists; the menu of output 5 greys r, a and b, while output 3's own menu keeps them enabled.
    for (int i = 0; i < kOutputCount; ++i) {
        const int r = knownRole(g_channelRoles[i]);
        if (r == 0)
            continue;
        m_roleActions[r]->setChecked(true);
        if (i == m_channel)
            continue;
        for (const QList<int> &list : g_roleExclusions) {
            if (list.isEmpty() || list.first() != r)
                continue;
            for (int excluded : list)
                if (QAction *action = roleAction(excluded))
                    action->setEnabled(false);
        }
    }
    // The own role ends up ticked even when another output's exclusion list has disabled it.
    if (m_channel >= 0 && m_channel < kOutputCount) {
        const int own = knownRole(g_channelRoles[m_channel]);
        if (own != 0)
            m_roleActions[own]->setChecked(true);
    }
}

void CH_Map_Button::popupmenu()
{
    if (m_locked)
        return;
    prepareMenu();
    // Opens below the button's bottom-left corner. A chosen action runs CH_Map_Changed through its
    // triggered connection.
    m_menu->exec(mapToGlobal(QPoint(0, height())));
}

void CH_Map_Button::CH_Map_Changed(QAction *mAct)
{
    if (!mAct || m_channel < 0 || m_channel >= kOutputCount)
        return;
    // The role number that buildMenu set as the action's data.
    const int role = mAct->data().toInt();
    if (role < 0 || role >= kRoleCount)
        return;
    // Role, crossover and mixer defaults, bass phase 20.
    applyChannelRole(m_channel, role);
    // Reads the stored role back, so the text shows what the model now holds.
    updateText();
    emit eqChanged();
}

void CH_Map_Button::mouseReleaseEvent(QMouseEvent *event)
{
    QPushButton::mouseReleaseEvent(event);
    // Runs after the base handling; rightButtonClicked carries the release point in screen
    // coordinates.
    if (event->button() == Qt::RightButton)
        emit rightButtonClicked(mapToGlobal(event->localPos().toPoint()));
}

void CH_Map_Button::mouseDoubleClickEvent(QMouseEvent *event)
{
    QWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}
