/*
 * A title row: a label named as the style sheet's hook, alone in a horizontal layout without
 * margins or spacing, at least 28 pixels tall; title() reads the label back.
 */
#include "MyMenuItem.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
constexpr int kTitleRowHeight = 28;
}

MyMenuItem::MyMenuItem(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(title, this))
{
    m_label->setObjectName(QStringLiteral("MyQMenuTitle"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_label, 0);
    setMinimumHeight(kTitleRowHeight);
}

QString MyMenuItem::title() const
{
    return m_label->text();
}
