// SPDX-License-Identifier: GPL-3.0-or-later
// Loaded with LD_PRELOAD into the program under test, never linked into it.
// It ends the process as soon as every window it waits for has painted
// once. With ZW_OBSERVE_PRINT set to a file, it then opens the print dialog
// through the "&Drucken" menu entry, a second later as a user would, and
// writes the milliseconds until the dialog has painted into that file before
// it ends the process.

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QMetaObject>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <unistd.h>

namespace {

constexpr int MainWindows = 2;
constexpr std::chrono::seconds UserReachesCommand(1);

QAction *printAction()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        for (QAction *action : window->findChildren<QAction *>()) {
            if (action->text() == QStringLiteral("&Drucken"))
                return action;
        }
    }
    return nullptr;
}

void writeReport(const QString &path, qint64 nanoseconds)
{
    QFile report(path);
    if (report.open(QIODevice::WriteOnly | QIODevice::Truncate))
        report.write(QByteArray::number(static_cast<double>(nanoseconds) / 1e6, 'f', 3) + '\n');
}

class PaintObserver : public QObject {
public:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && receiver->isWidgetType())
            notePainted(static_cast<QWidget *>(receiver)->window());
        return false;
    }

private:
    void notePainted(QWidget *window)
    {
        if (m_done || !window->isVisible())
            return;
        if (m_waitingForDialog) {
            if (window->inherits("QAbstractPrintDialog"))
                finishAfterThisPaint(&PaintObserver::reportDialog);
            return;
        }
        m_painted.insert(window);
        if (m_painted.size() == MainWindows)
            finishAfterThisPaint(&PaintObserver::afterMainWindows);
    }

    // Queued, so that it runs once the paint and the flush to the screen that
    // follows it are done.
    void finishAfterThisPaint(void (PaintObserver::*step)())
    {
        m_done = true;
        QMetaObject::invokeMethod(this, step, Qt::QueuedConnection);
    }

    void afterMainWindows()
    {
        m_reportPath = qEnvironmentVariable("ZW_OBSERVE_PRINT");
        QAction *action = m_reportPath.isEmpty() ? nullptr : printAction();
        if (action == nullptr)
            _exit(m_reportPath.isEmpty() ? 0 : 3);
        // A user reaches the command a good while after the windows are up.
        QTimer::singleShot(UserReachesCommand, this, [this, action] {
            m_done = false;
            m_waitingForDialog = true;
            m_sincePrint.start();
            action->trigger();
        });
    }

    void reportDialog()
    {
        writeReport(m_reportPath, m_sincePrint.nsecsElapsed());
        _exit(0);
    }

    QSet<QWidget *> m_painted;
    bool m_done = false;
    bool m_waitingForDialog = false;
    QString m_reportPath;
    QElapsedTimer m_sincePrint;
};

void watchApplication()
{
    static PaintObserver observer;
    QCoreApplication::instance()->installEventFilter(&observer);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchApplication)
