// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLabel;
class TShadowedLabel;

// The splash screen: the artwork with the program's name and version and the
// copyright line, borderless in the middle of the screen. It paints no
// background of its own, so around the picture and the texts the screen
// stays visible. It frees itself when it closes.
class TfrmSplash : public QWidget {
public:
    explicit TfrmSplash(QWidget *parent = nullptr);

    QLabel *Image1 = nullptr;
    TShadowedLabel *ShadowedLabel1 = nullptr;
    QLabel *Label1 = nullptr;

private:
    void createImage();
    void createTitle();
    void createCopyright();
    void cutToPaintedPixels();
};
