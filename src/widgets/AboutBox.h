// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>

class QFrame;
class QLabel;
class QPushButton;
class TMemLabel;
class TVerLabel;

// Where the about box goes: centred on the main window (both as outer
// geometry), then moved inside the screen and above the panel at its bottom.
// Each halving truncates toward zero.
QPoint InfoBoxPosition(const QRect &mainFrame, const QSize &boxFrame, const QSize &screen,
                       int bottomPanelHeight);

// The about box: the program's version strings and two memory figures. It
// frees itself when it closes; open a new one for every showing, so that the
// memory figures are those of the moment it opens.
class TInfoBox : public QDialog {
    Q_OBJECT

public:
    static constexpr int ClientWidth = 341;
    static constexpr int ClientHeight = 257;

    explicit TInfoBox(QWidget *parent = nullptr);

    // Takes the application's icon, places the box over the main window
    // (its outer geometry) and runs it modally. Returns the modal result.
    int ShowCentered(const QRect &mainFrame);

    QLabel *Icon = nullptr;
    TVerLabel *VerLabel1 = nullptr;
    QLabel *Label3 = nullptr;
    TVerLabel *VerLabel5 = nullptr;
    QLabel *Label1 = nullptr;
    TVerLabel *VerLabel2 = nullptr;
    TVerLabel *VerLabel6 = nullptr;
    QLabel *Label2 = nullptr;
    TVerLabel *VerLabel3 = nullptr;
    TVerLabel *VerLabel4 = nullptr;
    QFrame *Line = nullptr;
    QLabel *Label4 = nullptr;
    TMemLabel *MemLabel1 = nullptr;
    QLabel *Label5 = nullptr;
    TMemLabel *MemLabel2 = nullptr;
    QPushButton *btOk = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void btOkClick();
    void createVersionLabels();
    void createMemoryLabels();
    void alignMemoryFigures();
    void createButton();
};

// The about box as the program shows it.
class TInfoBox3 : public TInfoBox {
    Q_OBJECT

public:
    explicit TInfoBox3(QWidget *parent = nullptr);
};

// The main window's info command (mInfoClick): creates a fresh about box
// owned by mainWindow, centres it on mainFrame (the main window's outer
// geometry, frameGeometry()) and runs it modally; the box frees itself when
// it closes.
int ShowInfoBox(QWidget *mainWindow, const QRect &mainFrame);
