// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

// A plain-text label whose caption decides its size while AutoSize is on:
// the width follows the text (or, with word wrap, the height follows the
// wrapped text). A right-justified label keeps its right edge, any other its
// left edge.
class SizingLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE setAutoSize)

public:
    explicit SizingLabel(QWidget *parent = nullptr);

    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize);

    void setCaption(const QString &caption);
    // Places the label, then fits it to its caption while AutoSize is on;
    // set the alignment first.
    void setDesignGeometry(const QRect &geometry);

protected:
    void changeEvent(QEvent *event) override;

private:
    void fitToCaption();

    bool m_autoSize = true;
};
