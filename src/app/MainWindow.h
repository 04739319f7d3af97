// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/Litres.h"
#include "app/PagePrinter.h"
#include "session/Session.h"
#include "settings/Settings.h"

#include <QMainWindow>
#include <QPrinter>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QSpinBox;
class QToolButton;
class AnswerLabel;
class EveningFiles;
class InputKind;
class StringGrid;

namespace store {
class RegistryStore;
}

// The main window: person, drinks, the commands, the per-mille table and the
// list of drinks entered, all of the session's evening; it changes the
// session and shows what the session tells.
class TfrmMain : public QMainWindow {
    Q_OBJECT

public:
    static constexpr int FixedWidth = 493;
    static constexpr int MinHeight = 170;

    // Runs FormCreate with the settings and drinks loaded before.
    TfrmMain(Session &session, AppSettings &settings, DrinkTable &drinks,
             store::RegistryStore &store, QWidget *parent = nullptr);
    ~TfrmMain() override;

    const IntakeList &Entries() const { return m_session.intake(); }
    int PopupEntryIndex() const { return m_popupEntryIndex; }

    // After a new start hour: the per-mille table takes its times from the
    // time chooser, so the chooser is refilled first.
    void followStartHour();
    void UpDateGZechwert();
    void UpDateAuswahl();
    // Shows the answer of the current curve and limit.
    void UpDateAuskunft();
    // Saves the settings; false, with the error shown, when that failed.
    // Public for the session manager, which asks before a logout.
    bool FormCloseQuery();
    // The evening files: open, save and the evenings opened last.
    EveningFiles &evenings() const { return *m_evenings; }
    // Closes without asking about the evening's unsaved changes, for the
    // quit signals, whose sender does not wait for an answer.
    void closeUnasked();

Q_SIGNALS:
    // The window is shown for the first time: the diagram window comes too.
    void firstShown();
    // The settings are about to be saved; the other windows store their
    // places now.
    void storingSettings();

protected:
    // Opens the popup of the drinks grid; a seam for tests.
    virtual void OpenPopupMenu(const QPoint &screenPos);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void createMenus();
    void createClientArea();
    void createPanel2();
    void createInputRow();
    void createPanel1();
    void connectHandlers();
    void nameControls();
    void setShortcuts();
    void chainTabOrder();
    void applySettings();
    // The person and the estimate rules of an evening opened from a file,
    // shown and kept as chosen.
    void followEvening();
    void setHeaders();
    void parkSelections();
    void ShowIntakeList();
    void clearDrinkRows();
    void collectGeometry();
    void applySizeLimits();

    void RefillTimeChooser(const QStringList &timeLabels);
    // Give every listed drink the time text of its slot again.
    void RefreshDrinkTimes();
    IntakeEntry chosenEntry() const;
    void sbCalcClick();
    // An accepted typed amount is shown as the items are written.
    void normaliseTypedLitres();
    void sbClearClick();
    void cbPersonClick();
    void UpDKgClick();
    void FocusPanel();
    // A choice made with the mouse passes the focus to the panel; one made
    // with the keyboard leaves it where the user works.
    void FocusPanelAfterMouse();
    void gGetraenkExit();
    // pos in the coordinates of gGetraenk.
    void gGetraenkMouseUp(Qt::MouseButton button, const QPoint &pos, const QPoint &screenPos);
    void EintragLoeschenClick();
    void stayOnARow(int row);
    // The selected row of the drinks grid as the entry to delete; false
    // when no row with an entry is selected.
    bool chooseSelectedEntry();
    void openPopupByKeyboard();
    bool drinksGridKeyPress(const QKeyEvent &key);
    bool perMilleTableKeyPress(const QKeyEvent &key);
    void mEndeClick();
    void mDefinitionenClick();
    void mPersonClick();
    void sbDruckClick();
    // The per-mille table as text, its times and values tab-separated.
    void copyPerMilleTable();
    static bool copiesMarkedText(const QLineEdit &field, const QKeyEvent &key);
    void mHilfeClick();
    void mInfoClick();
    TXPrint &pagePrinter();

    Session &m_session;
    AppSettings &m_settings;
    DrinkTable &m_drinks;
    store::RegistryStore &m_store;
    AnswerLabel *lbAuskunft = nullptr;
    QLabel *lbSchaetzung = nullptr;
    // Made on the first print: a printer loads the print system and asks the
    // print server, which a start that never prints does not need.
    std::unique_ptr<QPrinter> PrintDialog;
    std::unique_ptr<TXPrint> XPrint;
    int m_popupEntryIndex = -1;
    bool m_entryChosenByKeyboard = false;
    InputKind *m_inputKind = nullptr;
    EveningFiles *m_evenings = nullptr;
    bool m_closeUnasked = false;
    bool m_shown = false;

    QFrame *Panel1 = nullptr;
    QFrame *Panel2 = nullptr;
    QToolButton *sbEnde = nullptr;
    QToolButton *sbGetraenk = nullptr;
    QToolButton *sbDruck = nullptr;
    QToolButton *sbClear = nullptr;
    QToolButton *sbHelp = nullptr;
    QToolButton *sbInfo = nullptr;
    QToolButton *sbCalc = nullptr;
    QComboBox *cbPerson = nullptr;
    QLineEdit *edKG = nullptr;
    QSpinBox *UpDKg = nullptr;
    QComboBox *cbGetraenk = nullptr;
    QComboBox *cbLiter = nullptr;
    QComboBox *cbZeit = nullptr;
    StringGrid *gGetraenk = nullptr;
    StringGrid *gZechwert = nullptr;
    QAction *mDefinitionen = nullptr;
    QAction *mPerson = nullptr;
    QAction *mEnde = nullptr;
    QAction *mAusfuehren = nullptr;
    QAction *mLoeschen = nullptr;
    QAction *mDrucken = nullptr;
    QAction *mKopieren = nullptr;
    QAction *mHilfe = nullptr;
    QAction *mInfo = nullptr;
    QMenu *PopupMenu = nullptr;
    QAction *EintragLoeschen = nullptr;
};
