// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QTableWidget>

// A grid of plain texts addressed as the main window's tables are: column and
// row, where row 0 is the fixed header row and rows 1.. hold the data. The
// header row is the table's column header, so it stays in view when the data
// scrolls. No grid lines, fixed row height, no row header.
class StringGrid : public QTableWidget {
    Q_OBJECT

public:
    struct CellPos {
        int col = -1;
        int row = -1;
    };

    StringGrid(int colCount, int rowCount, QWidget *parent);

    QString Cell(int col, int row) const;
    void SetCell(int col, int row, const QString &text);

    // Rows including the header row, so never less than 1.
    int RowCount() const { return rowCount() + 1; }
    void SetRowCount(int rows);
    // Empties every data cell; the header row keeps its texts.
    void ClearDataCells() { clearContents(); }

    void SetRowHeight(int height);

    // The cell under a point given in this widget's coordinates; -1 for the
    // column or row where the point lies in none.
    CellPos MouseCoord(const QPoint &pos) const;

private:
    // The table's own count leaves out the header row; RowCount is the one
    // to use, so the other is out of reach.
    using QTableWidget::rowCount;
    using QTableWidget::setRowCount;

    QTableWidgetItem *newDataItem(const QString &text) const;
};
