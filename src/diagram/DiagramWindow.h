// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "diagram/ZechDiag.h"
#include "settings/Settings.h"

#include <QColor>
#include <QMainWindow>
#include <QRect>
#include <QString>
#include <functional>
#include <optional>

class QAction;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class QWidget;

namespace widgets {
class UpDownArrows;
}

// The tool window around the program's one diagram control. It applies the
// stored diagram settings at creation and writes every change of its
// commands back into them at once; the curve's changes go to the session.
class TfrmDiag : public QMainWindow {
    Q_OBJECT

public:
    // Asks for a colour, preset to the current one; an invalid colour means
    // the user cancelled.
    using ColorChooser =
        std::function<QColor(const QColor &current, const QString &title, QWidget *parent)>;

    // A window of its own evening.
    explicit TfrmDiag(AppSettings &settings, QWidget *parent = nullptr);
    // The view of the session; the person, start hour and limit of the
    // settings go to the session at creation.
    TfrmDiag(AppSettings &settings, Session &session, QWidget *parent = nullptr);

    TZechDiag *Diag() { return m_diag; }
    // 0 man, 1 woman, any other index keeps the sex; recalculates always.
    void ChangeSex(int index);
    // Writes the window's place and sizes into the settings, fitted to the
    // screen it is on.
    void StoreGeometry();
    // The read-out of the time and value under the mouse.
    QString ZechwertText() const;
    void SetColorChooser(ColorChooser chooser);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildCommands();
    QAction *addCommand(const char *name, const QString &caption, void (TfrmDiag::*handler)());
    static QRect speedButtonRect(int x);
    void buildToolbar(QWidget *client);
    void buildMenus();
    void buildColorItems(QMenu *menu, const char *namePrefix);
    QAction *addItem(QMenu *menu, const char *name, const QString &caption);
    void layoutClientArea();

    void FormCreate();
    void applyDiagramSettings();
    void setFirstCommandStates();
    void stepSizes(int steps);
    void applyWindowSizes();
    void fitToScreen();
    // The frame one zoom step larger, moved as far as it must to stay on the
    // available area of its screen; none where it would not fit there.
    std::optional<QRect> zoomedInFrame() const;

    void sbPlusClick();
    void sbMinusClick();
    void sbGridClick();
    void mSpanneClick();
    void sbLineClick();
    void sbLiniePlusClick();
    void sbLinieMinusClick();
    void stepLimit(long double delta);
    void buildLimitPresets(QMenu *menu);
    void limitPresetClick(const QAction *item);
    void disableLimitUpAtCeiling();
    void disableLimitDownAtFloor();
    void limitMoved();
    void showLimitPreset();
    void sbFarbenClick();
    void FarbAuswahl(const QAction *item);
    void UpDownTimeClick();
    void tEditChange();
    void tEditEnter(Qt::FocusReason reason);
    // Up and Down step the start hour as the arrows do.
    bool tEditKeyPress(int key);
    bool leaveCopyToCommand(QKeyEvent &key);
    void sbMaxAtMinutesClick(const QObject *sender);
    void showMaxAtMinutes(int minutes);
    // An evening from a file brings its start hour, peak delay and limit:
    // shown and kept as if chosen here.
    void followEvening();
    void sbClipboardClick();
    void DiagMouseMove();

    AppSettings &m_settings;
    ColorChooser m_colorChooser;

    QWidget *Panel1 = nullptr;
    TZechDiag *m_diag = nullptr;
    QFrame *Bevel4 = nullptr;
    QLabel *m_readOut = nullptr;

    QToolButton *sbPlus = nullptr;
    QToolButton *sbMinus = nullptr;
    QToolButton *sbGrid = nullptr;
    QToolButton *sbLine = nullptr;
    QToolButton *sbLiniePlus = nullptr;
    QToolButton *sbLinieMinus = nullptr;
    QLineEdit *tEdit = nullptr;
    widgets::UpDownArrows *UpDownTime = nullptr;
    QToolButton *sbFarben = nullptr;
    QToolButton *sbMaxAtMinutes = nullptr;
    QToolButton *sbClipboard = nullptr;

    QAction *mGroesser = nullptr;
    QAction *mKleiner = nullptr;
    QAction *mGitter = nullptr;
    QAction *mLinie = nullptr;
    QAction *mHoch = nullptr;
    QAction *mRunter = nullptr;
    QAction *min60 = nullptr;
    QAction *min30 = nullptr;
    QAction *mKopieren = nullptr;
    QAction *mSpanne = nullptr;
    QMenu *fPopup = nullptr;
    QList<QAction *> m_limitPresets;
};
