// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/EveningFiles.h"

#include "core/Errors.h"
#include "core/SystemError.h"
#include "desktop/Application.h"
#include "model/CurveCsv.h"
#include "session/Session.h"
#include "store/StoreFile.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>

namespace {

// Puts the evening file commands into the program menu and carries them out between the dialogs,
// the session and the files on disk. The path of the current file and a copy of the evening as
// last read or written are the shared state: a successful open or save sets both, and comparing
// the copy with the session's evening tells whether changes are unsaved. Opening asks about such
// changes before it reads anything. The list of recent files and the last folder go to the store
// as soon as they change, and the session's signals keep the window title up to date.
const QString eveningFilter = QStringLiteral("Zechwert-Abende (*.zechwert)");
const QString csvFilter = QStringLiteral("CSV-Dateien (*.csv)");

// The file functions take the path as bytes in the encoding of the file system, whereas the recent
// list keeps its paths as UTF-8 from toStdString(). The two forms must not be mixed up.
std::string fileSystemPath(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

// Qt's own dialog, which speaks German with the program's translation.
QString chooseFile(QWidget *parent, QFileDialog::AcceptMode mode, const QString &start,
                   const QString &filter)
{
    const bool opening = mode == QFileDialog::AcceptOpen;
    QFileDialog dialog(parent,
                       opening ? QStringLiteral("Abend öffnen") : QStringLiteral("Speichern unter"),
                       start, filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(opening ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // For saving, `start` is a whole suggested path whose name is filled in; for opening it is
    // just a folder. The suffix is added to a name typed without one, so "samstag" becomes
    // "samstag.zechwert", or "samstag.csv" with the CSV filter.
    if (!opening) {
        dialog.setDefaultSuffix(filter == csvFilter ? QStringLiteral("csv")
                                                    : QStringLiteral("zechwert"));
        dialog.selectFile(start);
    }
    // An empty string means cancelled; the callers test for that and not for a dialog result.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

EveningFiles::Answer askWithBox(QWidget *parent, const QString &fileName)
{
    QMessageBox box(QMessageBox::Question, QString::fromLatin1(desktop::ApplicationTitle),
                    QStringLiteral("Änderungen am Abend speichern?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(fileName);
    box.setDefaultButton(QMessageBox::Yes);
    // Escape and the window's close button count as Cancel, so dismissing the question neither
    // saves nor discards.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return EveningFiles::Answer::Save;
    case QMessageBox::No:
        return EveningFiles::Answer::Discard;
    default:
        return EveningFiles::Answer::Cancel;
    }
}

// "&1 samstag.zechwert (/home/anna)", with the file's own ampersands kept.
QString recentCaption(int number, const QString &path)
{
    const QFileInfo file(path);
    QString caption = file.fileName() + QStringLiteral(" (") +
                      QDir::toNativeSeparators(file.absolutePath()) + u')';
    // A single ampersand in a menu text marks the access key, so "Bier&Wein" has to become
    // "Bier&&Wein". The one before the number is added afterwards, or it would be doubled as well.
    caption.replace(u'&', QStringLiteral("&&"));
    return u'&' + QString::number(number) + u' ' + caption;
}

} // namespace

EveningFiles::EveningFiles(QMainWindow &window, Session &session, store::RegistryStore &store,
                           QMenu &menu)
    : QObject(&window), m_window(window), m_session(session), m_store(store),
      m_recent(LoadRecentEvenings(store))
{
    setObjectName(QStringLiteral("EveningFiles"));
    m_dialogs.openPath = [this](const QString &folder) {
        return chooseFile(&m_window, QFileDialog::AcceptOpen, folder, eveningFilter);
    };
    m_dialogs.savePath = [this](const QString &suggestion, const QString &filter) {
        return chooseFile(&m_window, QFileDialog::AcceptSave, suggestion, filter);
    };
    m_dialogs.askToSave = [this](const QString &fileName) {
        return askWithBox(&m_window, fileName);
    };
    createCommands(menu);
    // The title shows whether there are unsaved changes, so every signal that may change the
    // evening refreshes it. The braced list deduces a single type, so only signals with the same
    // signature can stand in it.
    for (auto change : {&Session::curveChanged, &Session::intakeChanged, &Session::startHourChanged,
                        &Session::eveningOpened})
        connect(&m_session, change, this, &EveningFiles::showTitle);
    connect(&m_session, &Session::limitChanged, this, &EveningFiles::showTitle);
    showTitle();
}

// Replaces all three functions at once; one left empty would throw when it is called.
void EveningFiles::setDialogs(Dialogs dialogs)
{
    m_dialogs = std::move(dialogs);
}

void EveningFiles::createCommands(QMenu &menu)
{
    // The handler is a template parameter because the slots differ in type: some return bool,
    // chooseAndOpen() returns nothing. The menu ignores the result.
    const auto command = [this, &menu](const char *name, const QString &caption,
                                       const QKeySequence &keys, auto handler) {
        QAction *action = menu.addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(keys);
        connect(action, &QAction::triggered, this, handler);
    };
    command("mAbendOeffnen", QStringLiteral("Abend &öffnen…"), QKeySequence(Qt::CTRL | Qt::Key_O),
            &EveningFiles::chooseAndOpen);
    m_recentMenu = menu.addMenu(QStringLiteral("&Zuletzt geöffnet"));
    m_recentMenu->setObjectName(QStringLiteral("mZuletzt"));
    command("mAbendSpeichern", QStringLiteral("Abend &speichern"),
            QKeySequence(Qt::CTRL | Qt::Key_S), &EveningFiles::save);
    command("mAbendSpeichernUnter", QStringLiteral("Abend speichern &unter…"),
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), &EveningFiles::saveAs);
    command("mCsvExport", QStringLiteral("Als &CSV exportieren…"), QKeySequence(),
            &EveningFiles::exportCsv);
    refillRecentMenu();
}

// Compares contents and keeps no flag, so a change that is taken back by hand leaves nothing to
// save.
bool EveningFiles::hasUnsavedChanges() const
{
    return !m_path.isEmpty() && m_session.evening() != m_saved;
}

bool EveningFiles::mayLeave()
{
    if (!hasUnsavedChanges())
        return true;
    switch (m_dialogs.askToSave(QFileInfo(m_path).fileName())) {
    case Answer::Save:
        // A write that fails returns false, so the caller stays with the evening and its changes
        // are not lost. No file dialog comes up here, because unsaved changes imply a path.
        return save();
    case Answer::Discard:
        return true;
    case Answer::Cancel:
        break;
    }
    return false;
}

void EveningFiles::chooseAndOpen()
{
    if (!mayLeave())
        return;
    const QString path = m_dialogs.openPath(dialogFolder());
    if (path.isEmpty())
        return;
    // The folder is kept even if reading the file then fails, so the next dialog starts where the
    // user was looking.
    rememberFolder(path);
    openFile(path);
}

bool EveningFiles::open(const QString &path)
{
    return mayLeave() && openFile(path);
}

bool EveningFiles::openFile(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    try {
        // The file is read completely before the session is touched: if readFile() throws,
        // openEvening() is not called and the current evening stays.
        m_session.openEvening(evening::readFile(fileSystemPath(absolute)));
    } catch (const core::UserError &error) {
        // Only a file that is gone leaves the recent list. One that exists but cannot be read
        // stays in it, since a later attempt may succeed.
        if (!QFileInfo::exists(absolute)) {
            removeRecentEvening(m_recent, absolute.toStdString());
            PutRecentEvenings(m_store, m_recent);
            refillRecentMenu();
        }
        desktop::showErrorBox(desktop::errorText(error));
        return false;
    }
    m_path = absolute;
    // The copy comes from the session, the same source hasUnsavedChanges() compares with. Signals
    // sent during openEvening() still met the old path and copy, hence the showTitle() below.
    m_saved = m_session.evening();
    remember(absolute);
    showTitle();
    return true;
}

bool EveningFiles::save()
{
    return m_path.isEmpty() ? saveAs() : writeTo(m_path);
}

bool EveningFiles::saveAs()
{
    const QString path =
        m_dialogs.savePath(suggestedPath(QStringLiteral(".zechwert")), eveningFilter);
    if (path.isEmpty())
        return false;
    rememberFolder(path);
    return writeTo(QFileInfo(path).absoluteFilePath());
}

// Path and copy change only after the write has succeeded, so a failed "save as" leaves the
// evening tied to its former file and still marked as changed.
bool EveningFiles::writeTo(const QString &path)
{
    const evening::Evening current = m_session.evening();
    try {
        evening::writeFile(fileSystemPath(path), current);
    } catch (const core::UserError &error) {
        desktop::showErrorBox(desktop::errorText(error));
        return false;
    }
    m_path = path;
    m_saved = current;
    remember(path);
    showTitle();
    return true;
}

bool EveningFiles::exportCsv()
{
    const QString path = m_dialogs.savePath(suggestedPath(QStringLiteral(".csv")), csvFilter);
    if (path.isEmpty())
        return false;
    rememberFolder(path);
    // replaceFile() gives 0 for success, otherwise a system error number. The export leaves the
    // path and the saved copy alone, so it does not count as saving the evening.
    if (const int error = store::replaceFile(fileSystemPath(path), curveCsv(m_session.model()))) {
        desktop::showErrorBox(QStringLiteral("Die CSV-Datei lässt sich nicht als ") + path +
                              QStringLiteral(" speichern: ") +
                              QString::fromStdString(core::systemErrorText(error)));
        return false;
    }
    return true;
}

// Beside the evening's file and named after it, else in the last folder.
QString EveningFiles::suggestedPath(const QString &suffix) const
{
    if (!m_path.isEmpty()) {
        const QFileInfo file(m_path);
        // Only the last suffix is exchanged: "samstag.zechwert" gives "samstag.csv", and
        // "a.b.zechwert" gives "a.b.csv".
        return file.absolutePath() + u'/' + file.completeBaseName() + suffix;
    }
    return dialogFolder() + QStringLiteral("/abend") + suffix;
}

// The folder the dialogs showed last, else the evening's, else the home folder.
QString EveningFiles::dialogFolder() const
{
    if (!m_recent.folder.empty())
        return QString::fromStdString(m_recent.folder);
    return m_path.isEmpty() ? QDir::homePath() : QFileInfo(m_path).absolutePath();
}

void EveningFiles::remember(const QString &path)
{
    addRecentEvening(m_recent, path.toStdString());
    PutRecentEvenings(m_store, m_recent);
    refillRecentMenu();
}

void EveningFiles::rememberFolder(const QString &path)
{
    m_recent.folder = QFileInfo(path).absolutePath().toStdString();
    PutRecentEvenings(m_store, m_recent);
}

// Rebuilds the whole submenu, numbered from 1 in the order of the list. Each handler holds its own
// copy of the path, as the loop's variable is gone by the time an item is chosen.
void EveningFiles::refillRecentMenu()
{
    m_recentMenu->clear();
    int number = 0;
    for (const std::string &file : m_recent.files) {
        const QString path = QString::fromStdString(file);
        QAction *item = m_recentMenu->addAction(recentCaption(++number, path));
        connect(item, &QAction::triggered, this, [this, path] { open(path); });
    }
    m_recentMenu->setEnabled(number > 0);
}

void EveningFiles::showTitle()
{
    const QString program = QString::fromLatin1(desktop::ApplicationTitle);
    if (m_path.isEmpty()) {
        m_window.setWindowTitle(program);
        return;
    }
    // Qt shows "[*]" as an asterisk while the window is marked as modified and as nothing
    // otherwise. The title has to contain it before setWindowModified() is called.
    m_window.setWindowTitle(QFileInfo(m_path).fileName() + QStringLiteral("[*] – ") + program);
    m_window.setWindowModified(hasUnsavedChanges());
}
