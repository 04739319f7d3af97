// The toolkit's own cost of what the program shows at start: a table of 99
// rows and a painted 434 x 170 diagram, each in a window of its own. The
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
#include <array>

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

// A curve like the program's first one: a rise over an hour, then 0.05 less
// every half hour.
std::array<int, Slots> hundredthsCurve()
{
    std::array<int, Slots> curve{};
    int level = 0;
    for (int slot = 0; slot < Slots; ++slot) {
        level = slot < 3 ? slot * 40 : std::max(level - 5, 0);
        curve[static_cast<std::size_t>(slot)] = level;
    }
    return curve;
}

QTableWidget *valueTable()
{
    auto *table = new QTableWidget(Rows, 2);
    table->setHorizontalHeaderLabels({QStringLiteral("Uhrzeit"), QStringLiteral("Promille")});
    table->verticalHeader()->hide();
    const std::array<int, Slots> curve = hundredthsCurve();
    for (int row = 0; row < Rows; ++row) {
        const int level = row < Slots ? curve[static_cast<std::size_t>(row)] : 0;
        table->setItem(row, 0, new QTableWidgetItem(clockOf(row)));
        table->setItem(row, 1,
                       new QTableWidgetItem(QStringLiteral("%1,%2")
                                                .arg(level / 100)
                                                .arg(level % 100, 2, 10, QLatin1Char('0'))));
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
        painter.setPen(Qt::red);
        const std::array<int, Slots> curve = hundredthsCurve();
        QPolygon line;
        for (int slot = 0; slot < Slots; ++slot)
            line << QPoint(plot.left() + slot * plot.width() / (Slots - 1),
                           plot.bottom() -
                               curve[static_cast<std::size_t>(slot)] * plot.height() / 300);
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
    tableWindow.resize(300, 500);

    QMainWindow diagramWindow;
    diagramWindow.setCentralWidget(new DiagramWidget);
    tableWindow.show();
    diagramWindow.show();
    return QApplication::exec();
}
