// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

// A plain-text label whose caption decides its size while AutoSize is on.
// How it measures and fits is what a derived label may change; this one
// fits as QLabel measures: the width follows the text (or, with word wrap,
// the height follows the wrapped text), and a right-justified label keeps
// its right edge, any other its left edge.
class CaptionLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE setAutoSize)

public:
    explicit CaptionLabel(QWidget *parent = nullptr);

    QString Caption() const { return text(); }
    // Fits the label again even when the caption stays the same.
    void setCaption(const QString &caption);
    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize);
    // Places the label, then fits it to its caption while AutoSize is on;
    // set the alignment first.
    void setDesignGeometry(const QRect &geometry);

protected:
    void changeEvent(QEvent *event) override;
    // Fits the label to its caption while AutoSize is on: after the caption,
    // AutoSize, the design geometry or the font changed.
    virtual void adjustBounds();

private:
    bool m_autoSize = true;
};
