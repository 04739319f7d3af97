// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Errors.h"
#include "desktop/Application.h"
#include "desktop/MessageBox.h"
#include "desktop/MessageDialog.h"
#include "graphics/Fonts.h"
#include "support/RecordingSink.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <stdexcept>
#include <vector>

namespace {

// Throws from its event handler, as a failing click handler would.
class ThrowingObject final : public QObject {
public:
    // Chooses what event() throws: the program's own core::UserError or a plain
    // std::runtime_error, which know nothing of each other here.
    enum class Kind { User, Standard };
    explicit ThrowingObject(Kind kind) : m_kind(kind) {}

    bool event(QEvent *event) override
    {
        // Only the User event throws. Other events that Qt sends to the object must keep their
        // normal handling.
        if (event->type() != QEvent::User)
            return QObject::event(event);
        if (m_kind == Kind::User)
            throw core::UserError("Gewicht außerhalb des Bereichs");
        throw std::runtime_error("Datei nicht lesbar: Größe");
    }

private:
    Kind m_kind;
};

} // namespace

// Sends or posts events to an object whose handler throws, and checks that the application object
// made in main turns the exception into a message and carries on. The messages land in m_sink,
// which init installs before each test and cleanup takes out again, so no box opens and the tests
// can read what would be shown. The other tests look at the texts, fonts and boxes that the
// application sets up. The box test bypasses m_sink and drives a real MessageDialogSink.
class TestApplication : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Runs before each test function and each data row. Without clearing, the exact message
        // counts below would include those of earlier tests.
        m_sink.messages.clear();
        core::setMessageSink(&m_sink);
    }
    // Ends the use of m_sink after each test, so that core does not keep a pointer to it beyond
    // the life of the test object.
    void cleanup() { core::setMessageSink(nullptr); }

    void fullStopRule_data();
    void fullStopRule();
    void userErrorLeavingHandlerIsShown();
    void standardExceptionIsShownAsUtf8();
    void eventLoopGoesOnAfterError();
    void errorBoxHasCaptionAndIcon();
    void qtTextsAreGerman();
    void dialogsAndMenusTakeTheFormFont();
    void messageBoxesShowTagsAsText();

private:
    RecordingSink m_sink;
};

// The rows agree on one rule: a stop is added when the last character sorts after the full stop,
// 0x2E. So "/" (0x2F), digits, letters and "?" (0x3F) get one, while blank, "!", "'", ")" and ","
// (0x20 to 0x2C) do not.
void TestApplication::fullStopRule_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "abc"
                            << "abc.";
    QTest::newRow("full stop") << "abc."
                               << "abc.";
    QTest::newRow("exclamation sorts before") << "abc!"
                                              << "abc!";
    // The question mark gets a stop too, although it already ends a sentence; the order of the
    // characters alone decides.
    QTest::newRow("question sorts after") << "abc ?"
                                          << "abc ?.";
    QTest::newRow("blank") << "abc "
                           << "abc ";
    QTest::newRow("closing parenthesis") << "(abc)"
                                         << "(abc)";
    QTest::newRow("comma sorts before") << "abc,"
                                        << "abc,";
    QTest::newRow("slash sorts after") << "abc/"
                                       << "abc/.";
    QTest::newRow("digit") << "Wert 5"
                           << "Wert 5.";
    QTest::newRow("quote") << "für 'Bier'"
                           << "für 'Bier'";
    QTest::newRow("umlaut") << "misslungen: Größ"
                            << "misslungen: Größ.";
    // There is no last character to look at, and no lone stop may appear.
    QTest::newRow("empty") << ""
                           << "";
}

void TestApplication::fullStopRule()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(desktop::withFullStop(message), shown);
}

void TestApplication::userErrorLeavingHandlerIsShown()
{
    ThrowingObject target(ThrowingObject::Kind::User);
    QEvent event(QEvent::User);
    // The exception must not come out of sendEvent. The event then counts as not handled, hence
    // false.
    QCOMPARE(QCoreApplication::sendEvent(&target, &event), false);
    QCOMPARE(m_sink.messages.size(), 1u);
    QCOMPARE(m_sink.messages.front().text, std::string("Gewicht außerhalb des Bereichs."));
}

void TestApplication::standardExceptionIsShownAsUtf8()
{
    ThrowingObject target(ThrowingObject::Kind::Standard);
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&target, &event);
    QCOMPARE(m_sink.messages.size(), 1u);
    // The umlaut and sharp s must come through from what() unharmed, and the stop is added here as
    // for a UserError.
    QCOMPARE(m_sink.messages.front().text, std::string("Datei nicht lesbar: Größe."));
}

void TestApplication::eventLoopGoesOnAfterError()
{
    ThrowingObject target(ThrowingObject::Kind::User);
    // Posted, not sent, so the exception is thrown while the event loop runs. The loop takes
    // ownership of the event, which is why it is made with new.
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    bool laterEventRan = false;
    QTimer::singleShot(0, &target, [&] { laterEventRan = true; });
    // Throws from a function called by a timer, not from an event handler of the target's own; it
    // must be caught just the same.
    QTimer::singleShot(0, &target, [] { throw core::UserError("zweiter"); });

    // Runs the event loop until both messages are there or the time is up. Nothing queued above
    // has run before this.
    QTRY_COMPARE(m_sink.messages.size(), 2u);
    QVERIFY(laterEventRan);
    QCOMPARE(m_sink.messages.back().text, std::string("zweiter."));
}

void TestApplication::errorBoxHasCaptionAndIcon()
{
    // No exception here: the call itself hands a message with caption and icon to the installed
    // sink.
    desktop::showErrorBox(QStringLiteral("Konnte Daten für 'MainTop' nicht setzen"));
    QCOMPARE(m_sink.messages.size(), 1u);
    const core::Message &shown = m_sink.messages.front();
    QCOMPARE(shown.caption, std::string("Zechwert"));
    QCOMPARE(shown.icon, core::MessageIcon::Error);
    QCOMPARE(shown.text, std::string("Konnte Daten für 'MainTop' nicht setzen."));
}

void TestApplication::qtTextsAreGerman()
{
    // The cast holds because main below makes a desktop::Application; with the plain main of
    // QTEST_MAIN it would be wrong.
    const auto *app = static_cast<desktop::Application *>(QCoreApplication::instance());
    QVERIFY(app->hasGermanTranslation());
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
}

void TestApplication::dialogsAndMenusTakeTheFormFont()
{
    const QFont form = graphics::formFont();
    // Never shown, so the font must be in place once the dialog is made.
    QColorDialog dialog;
    QCOMPARE(dialog.font().families(), form.families());
    QCOMPARE(dialog.font().pixelSize(), form.pixelSize());
    QMenuBar bar;
    QMenu *menu = bar.addMenu(QStringLiteral("&Programm"));
    menu->ensurePolished(); // as before it first opens
    QCOMPARE(menu->font().families(), form.families());
    QCOMPARE(menu->font().pixelSize(), form.pixelSize());
}

// A value from the store with tags is shown as it is, in both kinds of box.
void TestApplication::messageBoxesShowTagsAsText()
{
    const QString tagged = QStringLiteral("<b>Bier</b><img src=\"/tmp/x.png\">");
    desktop::MessageDialogSink dialogs;
    // First show, then ask, with the same message.
    for (const bool question : {false, true}) {
        QString shown;
        // Starts as something other than the expected PlainText, so the test fails if the function
        // below never gets to the box.
        Qt::TextFormat format = Qt::AutoText;
        // Must be set up before the call that opens the box, since that call waits until the box
        // is closed. The timer then fires in the box's own event loop, reads the box and ends it.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            format = box->textFormat();
            // QMessageBox gives this object name to the label that holds its text. The label is
            // checked as well as the box, since it does the drawing.
            const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            QVERIFY(label != nullptr);
            // Text from a label that would interpret tags is dropped, so the comparison with the
            // tagged text fails.
            shown = label->textFormat() == Qt::PlainText ? label->text() : QString();
            box->done(0);
        });
        const core::Message message{tagged.toStdString(), "Zechwert", core::MessageIcon::Warning};
        if (question)
            dialogs.ask(message);
        else
            dialogs.show(message);
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(shown, tagged);
    }
}

// The application object under test replaces the plain one of QTEST_MAIN.
int main(int argc, char **argv)
{
    // Made before the test object and destroyed after it, as widgets need a living application.
    desktop::Application app(argc, argv);
    TestApplication test;
    // The result is not zero when a test failed and becomes the exit code.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Application.moc"
