// Dialog templates give positions in dialog units of their 9-point font: a horizontal
// unit is a quarter of the font's average character width, a vertical one an eighth of
// its height.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QWidget>

class DialogUnits {
public:
    // Sets the dialog font (9 point, a CJK face standing in for SimSun) on the dialog.
    explicit DialogUnits(QWidget* dialog) {
        QFont font(QStringLiteral("WenQuanYi Micro Hei"), 9);
        font.setStyleHint(QFont::SansSerif);
        dialog->setFont(font);
        const QFontMetrics fm(font);
        // The classic average width: the width of the 52 Latin letters, rounded, / 52.
        const QString letters =
            QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
        m_baseX = (fm.horizontalAdvance(letters) / 26 + 1) / 2;
        m_baseY = fm.height();
        if (m_baseX <= 0)
            m_baseX = 6;
        if (m_baseY <= 0)
            m_baseY = 12;
    }

    int x(int du) const { return (du * m_baseX + 2) / 4; }
    int y(int du) const { return (du * m_baseY + 4) / 8; }
    QRect rect(int left, int top, int width, int height) const {
        return QRect(x(left), y(top), x(width), y(height));
    }
    QSize size(int width, int height) const { return QSize(x(width), y(height)); }

private:
    int m_baseX;
    int m_baseY;
};
