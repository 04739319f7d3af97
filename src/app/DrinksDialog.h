// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/DrinkCatalogue.h"
#include "settings/Settings.h"

#include <QDialog>
#include <QRect>
#include <functional>
#include <optional>

class QKeyEvent;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The modal dialog "Getränke und Vol%" that edits the drink table in a grid
// of names and strengths. It has no cancel: every way of closing it (the
// window's close button, Escape, accept(), reject()) runs the validation,
// and only a close that passes it rebuilds the table.
// `drinks` must outlive the dialog; it changes only when a close succeeds,
// and then holds at least one drink in rows 0..n-1 in grid order.
// `mainFrame` is the main window's outer frame; the dialog opens 30 pixels
// below its top edge, centred on it. The caller owns the dialog: it is not
// deleted on close. "Aus Katalog…" below the grid fills the first free row
// with a drink of the catalogue.
class TfrmDrinks : public QDialog {
    Q_OBJECT

public:
    TfrmDrinks(DrinkTable &drinks, const QRect &mainFrame, QWidget *parent = nullptr);

    // The grid; its row i holds drink i, the header is its column header.
    QTableWidget *grid() const { return gListe; }

    void done(int result) override;

    // The catalogue's dialog; a seam for tests.
    using CatalogueChooser = std::function<std::optional<CatalogueDrink>(QWidget *parent)>;
    void setCatalogueChooser(CatalogueChooser chooser);
    QPushButton *catalogueButton() const { return sbKatalog; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate(const QRect &mainFrame);
    void createGrid();
    void placeBelow(const QRect &mainFrame);
    void fillGrid();
    void gListeSelectCell(int column);
    bool gListeKeyPress(QLineEdit *editor, const QKeyEvent *key) const;
    bool FormCloseQuery();
    QString cellText(int row, int column) const;
    // The first row with both cells empty, -1 when every row holds something.
    int freeRow() const;
    void sbKatalogClick();

    DrinkTable &m_drinks;
    QTableWidget *gListe = nullptr;
    QPushButton *sbKatalog = nullptr;
    CatalogueChooser m_chooseFromCatalogue;
    int m_selectedColumn = 0;
};
