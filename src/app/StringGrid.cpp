// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/StringGrid.h"

#include <QHeaderView>
#include <QProxyStyle>
#include <algorithm>

namespace {

// The header texts bring their own leading blanks, as the cells do; the
// style's extra margin would cut "  Zechwert" in its narrow column.
class HeaderWithoutMargin final : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override
    {
        if (metric == PM_HeaderMargin)
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

StringGrid::StringGrid(int colCount, int rowCount, QWidget *parent)
    : QTableWidget(0, colCount, parent)
{
    for (int col = 0; col < colCount; ++col)
        setHorizontalHeaderItem(col, new QTableWidgetItem());
    // Rows only once the row header is hidden: it would measure every one.
    verticalHeader()->hide();
    setRowCount(std::max(rowCount - 1, 0));
    setShowGrid(false);
    setWordWrap(false);
    // Texts are cut at the cell edge, as in a plain string grid.
    setTextElideMode(Qt::ElideNone);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    QHeaderView *header = horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setMinimumSectionSize(1);
    auto *headerStyle = new HeaderWithoutMargin;
    headerStyle->setParent(header);
    header->setStyle(headerStyle);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

QString StringGrid::Cell(int col, int row) const
{
    const QTableWidgetItem *item = row == 0 ? horizontalHeaderItem(col) : this->item(row - 1, col);
    return item != nullptr ? item->text() : QString();
}

void StringGrid::SetCell(int col, int row, const QString &text)
{
    if (row == 0) {
        horizontalHeaderItem(col)->setText(text);
        return;
    }
    if (QTableWidgetItem *existing = item(row - 1, col)) {
        existing->setText(text);
        return;
    }
    // With its text from the start, the new cell changes the grid once.
    setItem(row - 1, col, newDataItem(text));
}

QTableWidgetItem *StringGrid::newDataItem(const QString &text) const
{
    auto *created = new QTableWidgetItem(text);
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    if (selectionMode() != QAbstractItemView::NoSelection)
        flags |= Qt::ItemIsSelectable;
    created->setFlags(flags);
    return created;
}

void StringGrid::SetRowCount(int rows)
{
    setRowCount(std::max(rows - 1, 0));
}

void StringGrid::SetRowHeight(int height)
{
    verticalHeader()->setDefaultSectionSize(height);
    horizontalHeader()->setFixedHeight(height);
}

StringGrid::CellPos StringGrid::MouseCoord(const QPoint &pos) const
{
    const QHeaderView *header = horizontalHeader();
    if (header->isVisible() && header->geometry().contains(pos)) {
        const int col = header->logicalIndexAt(pos.x() - header->x());
        return {col, col < 0 ? -1 : 0};
    }
    if (!viewport()->geometry().contains(pos))
        return {};
    const QPoint inView = pos - viewport()->pos();
    const int tableRow = rowAt(inView.y());
    return {columnAt(inView.x()), tableRow < 0 ? -1 : tableRow + 1};
}
