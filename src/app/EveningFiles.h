// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "evening/EveningFile.h"
#include "settings/RecentEvenings.h"

#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QMainWindow;
class QMenu;
class Session;

namespace store {
class RegistryStore;
}

// The evening files of the main window: open, save, save as, the evenings
// opened last and the CSV export, the window's title with the file's name,
// and the question about unsaved changes. Only an evening that has a file
// can have unsaved changes; one that was never saved closes unasked.
class EveningFiles final : public QObject {
    Q_OBJECT

public:
    enum class Answer { Save, Discard, Cancel };
    // The file dialogs and the question; a seam for tests.
    struct Dialogs {
        std::function<QString(const QString &folder)> openPath;
        // For the evening and for the CSV file: a suggested path, the filter.
        std::function<QString(const QString &suggestion, const QString &filter)> savePath;
        std::function<Answer(const QString &fileName)> askToSave;
    };

    // Adds its commands to the menu.
    EveningFiles(QMainWindow &window, Session &session, store::RegistryStore &store, QMenu &menu);

    void setDialogs(Dialogs dialogs);

    // Asks about unsaved changes first; false when the user stayed or the
    // file could not be read, which is shown and changes nothing.
    bool open(const QString &path);
    bool save();
    bool saveAs();
    bool exportCsv();
    // Asks whether to save an evening file's changes; false to stay.
    bool mayLeave();

    const QString &filePath() const { return m_path; }
    bool hasUnsavedChanges() const;

private:
    void createCommands(QMenu &menu);
    void chooseAndOpen();
    // Opens without asking about unsaved changes.
    bool openFile(const QString &path);
    bool writeTo(const QString &path);
    void remember(const QString &path);
    void rememberFolder(const QString &path);
    void refillRecentMenu();
    void showTitle();
    QString suggestedPath(const QString &suffix) const;
    QString dialogFolder() const;

    QMainWindow &m_window;
    Session &m_session;
    store::RegistryStore &m_store;
    Dialogs m_dialogs;
    RecentEvenings m_recent;
    QString m_path;
    evening::Evening m_saved;
    QMenu *m_recentMenu = nullptr;
};
