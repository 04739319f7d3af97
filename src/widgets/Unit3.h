#pragma once

#include "widgets/AboutBox.h"

class QWidget;

// The about box as the program shows it.
class TInfoBox3 : public TInfoBox {
    Q_OBJECT

public:
    explicit TInfoBox3(QWidget *parent = nullptr);
};

// The main window's info command (mInfoClick): creates a fresh about box
// owned by mainWindow, centres it on mainFrame (the main window's outer
// geometry, frameGeometry()) and runs it modally; the box frees itself when
// it closes. Call it as ShowInfoBox(this, platform::outerGeometry(this)).
int ShowInfoBox(QWidget *mainWindow, const QRect &mainFrame);
