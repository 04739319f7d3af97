// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PrintPage.h"

#include "app/PagePrinter.h"
#include "desktop/MessageBox.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>

namespace {

constexpr auto BusyMessage = "Druckausgabe momentan nicht möglich !";

class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

// Qt proposes a whole file name for the file output only on X11; elsewhere,
// as on Wayland, its field holds the folder alone, which the dialog then
// refuses as the output file.
void proposeOutputFile(const QPrintDialog &dialog)
{
    auto *field = dialog.findChild<QLineEdit *>(QStringLiteral("filename"));
    if (field != nullptr && field->text().endsWith(u'/'))
        field->setText(field->text() + print::jobName() + QStringLiteral(".pdf"));
}

} // namespace

void configureDiagramPrint(TXPrint &xprint)
{
    print::configureDocument(xprint.Document());
    xprint.SetTitle(print::jobName());
    xprint.SetCopies(1);
    xprint.SetOrientation(TXPrinterOrientation::xpoPortrait);
}

void printDiagramPage(TXPrint &xprint, const PrintPageData &data)
{
    QPrinter &printer = xprint.Printer();
    // Printers that cannot drop a started job get what was drawn so far.
    print::printPage(xprint.Document(), data,
                     {[&printer] { printer.abort(); },
                      [&printer] { return printer.printerState() == QPrinter::Error; }});
}

bool execPrintDialog(QPrinter &printer, QWidget *parent)
{
    QPrintDialog dialog(&printer, parent);
    // One page: there is no range or selection to choose.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    proposeOutputFile(dialog);
    return dialog.exec() == QDialog::Accepted;
}

void printDrinkingDiagram(QWidget *parent, TXPrint &xprint, const PrintPageData &data,
                          const PrintDialogFunction &showDialog)
{
    if (!showDialog(xprint.Printer(), parent))
        return;
    if (xprint.Printing()) {
        desktop::showMessage(QString::fromUtf8(BusyMessage), QStringLiteral("Information"),
                             core::MessageIcon::Information);
        return;
    }
    // Lets the windows under the closed dialog repaint; clicks wait until the
    // page is done.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const BusyCursor busy;
    QPrinter &printer = xprint.Printer();
    // Qt would write the file in place and report no failed write.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        print::savePdf(printer.outputFileName(), printer.pageLayout(), printer.resolution(), data);
    else
        printDiagramPage(xprint, data);
}
