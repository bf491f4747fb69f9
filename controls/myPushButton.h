#pragma once
// The image button of the widget kit: draws one of four state images (normal,
// hover, on, on-hover) with a text in the state's colour, or a disabled image.
// Its on/off state changes only through setState: a click never toggles it.
// The normal image fixes the button's size.

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QStringList>

class myPushButton : public QPushButton
{
    Q_OBJECT
public:
    explicit myPushButton(QWidget *parent = nullptr);

    // Image paths without extension (g_buttonPath + name); an empty name gives
    // no image. An empty on-hover name reuses the on image, a missing disabled-on
    // image the disabled image. Fixes the size to the normal image's.
    void setImages(const QString &normal, const QString &hover, const QString &on, const QString &onHover,
                   const QString &disabled, const QString &disabledOn);
    // As above for the two disabled images; fixes the size to the disabled image's.
    void setDisabledImages(const QString &disabled, const QString &disabledOn);
    // An invalid on-hover colour takes the hover colour given here.
    void setTextColors(const QColor &normal, const QColor &hover, const QColor &on, const QColor &onHover);
    void setDisabledTextColor(const QColor &colour);
    // An empty on text takes the off text.
    void setStateTexts(const QString &offText, const QString &onText);

    // Repaints only on a change; with notify, emits mouseEntered() in any case.
    void setState(bool on, bool notify);
    bool state() const { return m_on; }

    void setTextOffsetX(int x) { m_textOffsetX = x; }
    // The text rectangle's top edge becomes twice this value.
    void setTextOffsetY(int y) { m_textOffsetY = y; }
    // Bottom edge of the text rectangle; 0 means the button's height.
    void setTextBottom(int bottom) { m_textBottom = bottom; }
    void setFontSize(int pointSize) { m_fontSize = pointSize; }
    void setTextAlignLeft() { m_alignLeft = true; }
    // A disabled button then emits no mouseEntered().
    void setQuietWhenDisabled(bool quiet) { m_quietWhenDisabled = quiet; }
    // Plain transparent mode: disabled, arrow cursor, nothing but the base drawn.
    void setTransparent(bool transparent);
    bool isTransparent() const { return m_transparent; }

    // What paintEvent draws the texts with: the texts of both states (the
    // button's own text() while none was set), the font and the rectangle;
    // whether it draws a text at all (an image to draw on, not transparent).
    QStringList drawnTexts() const;
    QFont textFont() const;
    QRect textArea() const;
    bool drawsText() const;

    // A number the owner keeps in the button; the button never reads it.
    void setOwnerIndex(int index) { m_ownerIndex = index; }
    int ownerIndex() const { return m_ownerIndex; }

signals:
    void mouseEntered();
    void mouseLeaved();
    void rightButtonClicked(QPoint globalPos);
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void fixSize(const QPixmap &image);
    void loadDisabledImages(const QString &disabled, const QString &disabledOn);

    bool m_hover = false;
    bool m_on = false;
    QString m_offText;
    QString m_onText;
    QPixmap m_normal;
    QPixmap m_hoverImage;
    QPixmap m_onImage;
    QPixmap m_onHoverImage;
    QPixmap m_disabled;
    QPixmap m_disabledOn;
    QColor m_normalColour{QStringLiteral("#000")};
    QColor m_hoverColour{QStringLiteral("#F00")};
    QColor m_onColour{QStringLiteral("#FFF")};
    QColor m_onHoverColour; // invalid until setTextColors
    QColor m_disabledColour{QStringLiteral("#434d57")};
    QRect m_textRect;
    int m_imageX = 0;
    int m_imageY = 0;
    bool m_transparent = false;
    bool m_alignLeft = false;
    int m_textOffsetY = 0;
    int m_textOffsetX = 0;
    int m_textBottom = 0;
    int m_fontSize = 9;
    bool m_quietWhenDisabled = false;
    int m_ownerIndex = -1;
};
