// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit's own cost of what the program shows at its first start: a
// table of 99 rows at 0,00 and a painted 434 x 170 diagram with the empty
// curve, each in a window of its own. The
// "&Drucken" entry makes a printer and opens the print dialog only when used.

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTableWidget>

namespace {

constexpr int Rows = 99;
constexpr int Slots = 97;
constexpr QSize DiagramSize(434, 170);

QString clockOf(int slot)
{
    const int minutes = (12 * 60 + 30 * slot) % (24 * 60);
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QTableWidget *valueTable()
{
    auto *table = new QTableWidget(Rows, 2);
    table->setHorizontalHeaderLabels({QStringLiteral("Uhrzeit"), QStringLiteral("Promille")});
    table->verticalHeader()->hide();
    for (int row = 0; row < Rows; ++row) {
        table->setItem(row, 0, new QTableWidgetItem(clockOf(row)));
        table->setItem(row, 1, new QTableWidgetItem(QStringLiteral("0,00")));
    }
    return table;
}

class DiagramWidget : public QWidget {
public:
    DiagramWidget() { setFixedSize(DiagramSize); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        const QRect plot(30, 10, width() - 40, height() - 30);
        painter.fillRect(plot, Qt::white);
        painter.setPen(Qt::lightGray);
        for (int tenth = 0; tenth <= 3; ++tenth) {
            const int y = plot.bottom() - tenth * plot.height() / 3;
            painter.drawLine(plot.left(), y, plot.right(), y);
            painter.setPen(Qt::black);
            painter.drawText(4, y + 4, QString::number(tenth));
            painter.setPen(Qt::lightGray);
        }
        for (int hour = 0; hour <= 48; hour += 6) {
            const int x = plot.left() + hour * plot.width() / 48;
            painter.drawLine(x, plot.top(), x, plot.bottom());
            painter.setPen(Qt::black);
            painter.drawText(x - 12, height() - 4, clockOf(hour * 2));
            painter.setPen(Qt::lightGray);
        }
        // The empty curve of a start without drinks, drawn slot by slot.
        painter.setPen(Qt::red);
        QPolygon line;
        for (int slot = 0; slot < Slots; ++slot)
            line << QPoint(plot.left() + slot * plot.width() / (Slots - 1), plot.bottom());
        painter.drawPolyline(line);
    }
};

void openPrintDialog(QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    dialog.exec();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow tableWindow;
    tableWindow.setCentralWidget(valueTable());
    QAction *print = tableWindow.menuBar()->addAction(QStringLiteral("&Drucken"));
    QObject::connect(print, &QAction::triggered, &tableWindow,
                     [&tableWindow] { openPrintDialog(&tableWindow); });
    tableWindow.resize(492, 210);

    QMainWindow diagramWindow;
    diagramWindow.setCentralWidget(new DiagramWidget);
    tableWindow.show();
    diagramWindow.show();
    return QApplication::exec();
}
