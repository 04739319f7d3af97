// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/CaptionLabel.h"

#include <QEvent>

// Keeps a label's geometry matched to its caption. Changes of caption, AutoSize, design geometry
// and font end in the virtual adjustBounds, which leaves the geometry alone while AutoSize is off.
CaptionLabel::CaptionLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void CaptionLabel::setCaption(const QString &caption)
{
    setText(caption);
    adjustBounds();
}

void CaptionLabel::setAutoSize(bool autoSize)
{
    if (autoSize == m_autoSize)
        return;
    m_autoSize = autoSize;
    adjustBounds();
}

void CaptionLabel::setDesignGeometry(const QRect &geometry)
{
    setGeometry(geometry);
    adjustBounds();
}

void CaptionLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        adjustBounds();
}

void CaptionLabel::adjustBounds()
{
    if (!m_autoSize)
        return;
    const QSize fitted =
        wordWrap() ? QSize(width(), heightForWidth(width())) : sizeHint().expandedTo({0, 0});
    QRect area = geometry();
    // At x 10 and width 50, right() is 59; a fitted width of 30 puts left at 59 + 1 - 30 = 30, and
    // the right edge stays.
    if (alignment() & Qt::AlignRight)
        area.setLeft(area.right() + 1 - fitted.width());
    else
        area.setWidth(fitted.width());
    area.setHeight(fitted.height());
    setGeometry(area);
}
