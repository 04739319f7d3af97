// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/SizingLabel.h"

#include <QEvent>

SizingLabel::SizingLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void SizingLabel::setAutoSize(bool autoSize)
{
    if (autoSize == m_autoSize)
        return;
    m_autoSize = autoSize;
    fitToCaption();
}

void SizingLabel::setCaption(const QString &caption)
{
    setText(caption);
    fitToCaption();
}

void SizingLabel::setDesignGeometry(const QRect &geometry)
{
    setGeometry(geometry);
    fitToCaption();
}

void SizingLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitToCaption();
}

// Wrapped text keeps its width and takes the height it needs there; other text takes both from the
// hint. It calls setGeometry, not setDesignGeometry, which would call back here.
void SizingLabel::fitToCaption()
{
    if (!m_autoSize)
        return;
    const QSize fitted =
        wordWrap() ? QSize(width(), heightForWidth(width())) : sizeHint().expandedTo({0, 0});
    QRect area = geometry();
    if (alignment() & Qt::AlignRight)
        area.setLeft(area.right() + 1 - fitted.width());
    else
        area.setWidth(fitted.width());
    area.setHeight(fitted.height());
    setGeometry(area);
}
