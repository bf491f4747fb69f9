/*
 * Builds and drives one list row: the constructor lays the title across the row and places the
 * delete button over it at a fixed spot, outside the layout. The event handlers turn mouse input
 * into signals that carry the text given at construction, and switch the hover highlight on and
 * off.
 */
#include "CPFMenuItem.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

CPFMenuItem::CPFMenuItem(QWidget *parent, const QString &text)
    : QWidget(parent)
    , m_text(text)
{
    setMinimumHeight(30);
    m_title = new QLabel(text, this);
    m_title->setObjectName(QStringLiteral("CFP_MenuTitle"));
    m_title->setWordWrap(true);
    m_title->setTextFormat(Qt::PlainText); // an entry's name is never markup
    m_delete = new QPushButton(this);
    m_delete->setObjectName(QStringLiteral("CFP_MenuDelBtn"));
    m_delete->setFixedSize(20, 20);
    m_delete->setCursor(Qt::PointingHandCursor);
    // At y 5, the 20-pixel button sits centred in the 30-pixel minimum height (5 + 20 + 5).
    m_delete->move(0, 5);
    // The delete button stays out of the layout, over the title's left end.
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_title);
    // The title fills the row and overlaps the button, so the button is raised to stay clickable
    // above it.
    m_delete->raise();
    connect(m_delete, &QPushButton::clicked, this, &CPFMenuItem::On_Del_Item_Func);
}

CPFMenuItem::~CPFMenuItem()
{
    delete m_title;
    delete m_delete;
    delete m_layout;
}

void CPFMenuItem::On_Del_Item_Func()
{
    emit delItem(m_text);
}

void CPFMenuItem::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a left-button release reports a click, and the signal carries m_text, not whatever the
    // label currently shows.
    if (event->button() == Qt::LeftButton)
        emit clicked(m_text);
}

void CPFMenuItem::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
    update();
}

void CPFMenuItem::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    update();
}

void CPFMenuItem::paintEvent(QPaintEvent *)
{
    if (!m_hovered)
        return; // the parent's background shows through
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QStringLiteral("#4fa5ff")));
    // Width and height minus one keep the filled rectangle inside the widget.
    painter.drawRect(0, 0, width() - 1, height() - 1);
}
