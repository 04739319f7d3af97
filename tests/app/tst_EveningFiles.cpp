// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/EveningFiles.h"
#include "app/LinkWindows.h"
#include "app/MainWindow.h"
#include "app/Startup.h"
#include "app/StringGrid.h"
#include "desktop/Application.h"
#include "diagram/DiagramWindow.h"
#include "model/CurveCsv.h"
#include "settings/StoredRules.h"
#include "settings/StoredText.h"
#include "store/RegistryStore.h"
#include "support/RecordingSink.h"
#include "support/TestFiles.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

using Answer = EveningFiles::Answer;

// One run of the program, with the dialogs answered by the test.
struct Program {
    // Members are built in the order they are declared, and that order matters: the settings are
    // loaded before the windows that use them exist. The diagram window comes after its parent and
    // is therefore destroyed before it.
    AppSettings settings;
    DrinkTable drinks;
    store::RegistryStore store;
    // The comma expression runs the loading and then yields true. The flag itself says nothing
    // about success; it exists so that the call happens between the store and the windows.
    const bool loaded = (app::loadSettings(store, settings, drinks), true);
    Session session;
    TfrmMain main{session, settings, drinks, store};
    TfrmDiag diag{settings, session, &main};
    EveningFiles &files = main.evenings();

    QString chosenPath;
    // Cancel is the default, so an unexpected question makes a close or an open fail instead of
    // passing unnoticed.
    Answer answer = Answer::Cancel;
    QStringList questions;

    Program()
    {
        linkWindows(main, diag);
        // Both file dialogs return chosenPath, and the question about unsaved changes records the
        // file name before it answers. The functions capture this, so a Program must stay where it
        // was created.
        files.setDialogs({[this](const QString &) { return chosenPath; },
                          [this](const QString &, const QString &) { return chosenPath; },
                          [this](const QString &fileName) {
                              questions << fileName;
                              return answer;
                          }});
        main.show();
    }

    template <typename T> T *find(const char *name) const
    {
        T *found = main.findChild<T *>(QString::fromLatin1(name));
        // Stops the whole run and names the control, where a null pointer would crash later
        // without saying which one was absent.
        if (found == nullptr)
            qFatal("no control named %s", name);
        return found;
    }

    // The arguments are positions in the three boxes, not amounts or times: addDrink(0, 9, 4)
    // takes the first drink, the tenth size and the fifth time.
    void addDrink(int drink, int litres, int slot)
    {
        find<QComboBox>("cbGetraenk")->setCurrentIndex(drink);
        find<QComboBox>("cbLiter")->setCurrentIndex(litres);
        find<QComboBox>("cbZeit")->setCurrentIndex(slot);
        find<QToolButton>("sbCalc")->click();
    }

    bool saveAs(const QString &path)
    {
        chosenPath = path;
        return files.saveAs();
    }

    QStringList shownDrinks() const
    {
        const StringGrid *grid = find<StringGrid>("gGetraenk");
        QStringList rows;
        // Row 0 holds the headings, so the drinks start at 1. The cell texts are taken with their
        // leading blanks, which the expected values must contain too.
        for (int row = 1; row < grid->RowCount(); ++row)
            rows << grid->Cell(0, row) + u'|' + grid->Cell(1, row) + u'|' + grid->Cell(2, row);
        return rows;
    }

    QStringList shownCurve() const
    {
        const StringGrid *grid = find<StringGrid>("gZechwert");
        QStringList texts;
        for (int row = 1; row <= PerMilleModel::SlotCount; ++row)
            texts << grid->Cell(1, row);
        return texts;
    }
};

evening::Evening lateEvening()
{
    evening::Evening late;
    late.sex = TSex::Woman;
    late.weight = 55;
    late.startHour = 18;
    late.peakMinutes = 30;
    late.limit = 0.3f;
    late.rules = {model::BodyWater::Seidl, 40, 160, 15, 10};
    // The first value is a slot of half an hour, counted from startHour: slot 2 after 18:00 is
    // shown as 19:00 and slot 6 as 21:00.
    late.drinks = {{2, "Aperol Spritz", 0.2f, 8.0f}, {6, "Hugo", 0.2f, 6.5f}};
    return late;
}

} // namespace

class TestEveningFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each test gets a new, empty configuration directory, so settings and recent evenings do not
    // carry over to the next. The variable is set before a Program exists, since that opens its
    // store while it is being built.
    void init();
    void cleanup();

    void savedEveningOpensAsItWas();
    void openingShowsTheFileEverywhere();
    void brokenFileChangesNothing();
    void neverSavedEveningClosesUnasked();
    void unsavedChangesAreAskedAbout();
    void openingAnotherEveningAsksFirst();
    void recentEveningsNewestFirstAndKept();
    void csvExportIsTheToolsTable();

private:
    QString path(const char *name) const { return m_files.filePath(QString::fromLatin1(name)); }

    std::unique_ptr<QTemporaryDir> m_config;
    // Unlike the configuration, this directory is shared by all the tests. Several use the same
    // file names, so each writes the files it needs before reading them.
    QTemporaryDir m_files;
    RecordingSink m_sink;
};

void TestEveningFiles::init()
{
    m_config = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config->path()));
    m_sink = RecordingSink();
    core::setMessageSink(&m_sink);
}

void TestEveningFiles::cleanup()
{
    core::setMessageSink(nullptr);
    m_config.reset();
}

void TestEveningFiles::savedEveningOpensAsItWas()
{
    Program program;
    program.find<QSpinBox>("UpDKg")->setValue(95);
    // The drinks are entered out of time order and two share a slot, so the saved file must keep
    // both apart and restore the same list.
    program.addDrink(0, 9, 4);
    program.addDrink(1, 0, 2);
    program.addDrink(0, 12, 4);
    const QStringList drinks = program.shownDrinks();
    const QStringList curve = program.shownCurve();
    QVERIFY(program.saveAs(path("samstag.zechwert")));
    // Qt keeps the placeholder [*] in windowTitle() and shows an asterisk there only while the
    // window is marked as modified.
    QCOMPARE(program.main.windowTitle(), QStringLiteral("samstag.zechwert[*] – Zechwert"));
    QVERIFY(!program.main.isWindowModified());

    program.find<QToolButton>("sbClear")->click();
    program.find<QSpinBox>("UpDKg")->setValue(60);
    QVERIFY(program.main.isWindowModified());
    // Clearing the list and changing the weight count as unsaved changes, so opening asks first.
    // With the default answer, Cancel, it would not go ahead.
    program.answer = Answer::Discard;
    QVERIFY(program.files.open(path("samstag.zechwert")));
    QCOMPARE(program.shownDrinks(), drinks);
    QCOMPARE(program.shownCurve(), curve);
    QCOMPARE(program.find<QSpinBox>("UpDKg")->value(), 95);
    QCOMPARE(program.settings.DiagKg, 95);
    QVERIFY(!program.main.isWindowModified());
    QVERIFY(m_sink.messages.empty());
}

void TestEveningFiles::openingShowsTheFileEverywhere()
{
    evening::writeFile(path("spaet.zechwert").toStdString(), lateEvening());
    Program program;
    // The opened evening contains drinks that come with the file. This copy serves to show that
    // they are not entered into the user's own drink table.
    const DrinkTable table = program.drinks;
    QVERIFY(program.files.open(path("spaet.zechwert")));
    QCOMPARE(program.shownDrinks(),
             QStringList({"  19:00|  Aperol Spritz|  0,2", "  21:00|  Hugo|  0,2"}));
    QCOMPARE(program.find<QComboBox>("cbPerson")->currentIndex(), 1);
    QCOMPARE(program.find<QSpinBox>("UpDKg")->value(), 55);
    QCOMPARE(program.diag.findChild<QLineEdit *>(QStringLiteral("tEdit"))->text(),
             QStringLiteral("18:00"));
    QCOMPARE(program.diag.findChild<QToolButton *>(QStringLiteral("sbMaxAtMinutes"))->text(),
             QStringLiteral("30"));
    QCOMPARE(program.find<QComboBox>("cbZeit")->itemText(0), QStringLiteral("18:00"));
    QCOMPARE(program.settings.DiagTime, 18);
    QCOMPARE(program.settings.DiagSex, 1);
    QVERIFY(storedRules(program.settings) == lateEvening().rules);
    QCOMPARE(readStoredDecimal(program.settings.DiagLineAt), std::optional(0.3f));
    QVERIFY(program.session.evening() == lateEvening());
    // The drink table stays as it was.
    for (std::size_t row = 0; row < table.size(); ++row)
        QCOMPARE(program.drinks[row].Name, table[row].Name);
    QVERIFY(!program.main.isWindowModified());
}

void TestEveningFiles::brokenFileChangesNothing()
{
    writeFile(path("kaputt.zechwert"), "{\"format\": \"zechwert-abend\", \"version\": 2}");
    Program program;
    // A saved evening followed by a change gives the failed opening something to damage: the path,
    // the drinks and the modified mark must all survive it.
    QVERIFY(program.saveAs(path("gut.zechwert")));
    program.addDrink(0, 9, 4);
    const evening::Evening before = program.session.evening();
    const QStringList drinks = program.shownDrinks();
    // With Discard the question cannot be what stops the opening; the refusal has to come from the
    // file's version.
    program.answer = Answer::Discard;

    QVERIFY(!program.files.open(path("kaputt.zechwert")));
    QCOMPARE(m_sink.messages.size(), 1u);
    QCOMPARE(QString::fromStdString(m_sink.messages[0].text),
             QStringLiteral("Der Abend ") + path("kaputt.zechwert") +
                 QStringLiteral(" lässt sich nicht öffnen: sie hat die Version 2; diese "
                                "Ausgabe von Zechwert liest Abenddateien bis Version 1."));
    QVERIFY(program.session.evening() == before);
    QCOMPARE(program.shownDrinks(), drinks);
    QCOMPARE(program.files.filePath(), path("gut.zechwert"));
    QVERIFY(program.main.isWindowModified());
}

void TestEveningFiles::neverSavedEveningClosesUnasked()
{
    Program program;
    program.addDrink(0, 9, 4);
    // There is a drink but no file yet. Had the program asked, the default answer Cancel would
    // have kept the window open.
    QVERIFY(program.main.close());
    QVERIFY(program.questions.isEmpty());
}

void TestEveningFiles::unsavedChangesAreAskedAbout()
{
    Program program;
    QVERIFY(program.saveAs(path("abend.zechwert")));
    QVERIFY(program.main.close());
    QVERIFY(program.questions.isEmpty());

    // Closing only hides the window, so the same program can be shown again and taken through the
    // next answer.
    program.main.show();
    program.addDrink(0, 9, 4);
    program.answer = Answer::Cancel;
    QVERIFY(!program.main.close());
    QVERIFY(program.main.isVisible());
    QCOMPARE(program.questions, QStringList{QStringLiteral("abend.zechwert")});

    program.answer = Answer::Save;
    QVERIFY(program.main.close());
    // Save has written the one drink. After Discard below, the file must still hold one although a
    // second was added in the window.
    QCOMPARE(evening::readFile(path("abend.zechwert").toStdString()).drinks.size(), 1u);

    program.main.show();
    program.addDrink(0, 9, 5);
    program.answer = Answer::Discard;
    QVERIFY(program.main.close());
    QCOMPARE(evening::readFile(path("abend.zechwert").toStdString()).drinks.size(), 1u);

    // The quit signals do not wait for an answer.
    program.main.show();
    program.addDrink(0, 9, 6);
    program.answer = Answer::Cancel;
    program.main.closeUnasked();
    QVERIFY(!program.main.isVisible());
    // The three questions belong to Cancel, Save and Discard; closeUnasked() added none, although
    // there were changes again and the answer was Cancel.
    QCOMPARE(program.questions.size(), 3);
}

void TestEveningFiles::openingAnotherEveningAsksFirst()
{
    evening::writeFile(path("spaet.zechwert").toStdString(), lateEvening());
    Program program;
    QVERIFY(program.saveAs(path("abend.zechwert")));
    program.addDrink(0, 9, 4);
    const evening::Evening changed = program.session.evening();
    program.answer = Answer::Cancel;
    QVERIFY(!program.files.open(path("spaet.zechwert")));
    QVERIFY(program.session.evening() == changed);
    QCOMPARE(program.files.filePath(), path("abend.zechwert"));

    // Save has to write the old evening to its own file before the new one replaces it in the
    // session, so both are compared.
    program.answer = Answer::Save;
    QVERIFY(program.files.open(path("spaet.zechwert")));
    QVERIFY(evening::readFile(path("abend.zechwert").toStdString()) == changed);
    QVERIFY(program.session.evening() == lateEvening());

    // The open command asks once, before its file dialog.
    program.addDrink(0, 9, 5);
    program.questions.clear();
    program.answer = Answer::Discard;
    program.chosenPath = path("abend.zechwert");
    program.find<QAction>("mAbendOeffnen")->trigger();
    // Exactly one entry: the menu command asks about the evening that is open now, and opening the
    // chosen file does not repeat the question.
    QCOMPARE(program.questions, QStringList{QStringLiteral("spaet.zechwert")});
    QCOMPARE(program.files.filePath(), path("abend.zechwert"));
}

void TestEveningFiles::recentEveningsNewestFirstAndKept()
{
    {
        Program program;
        for (const char *name :
             {"1.zechwert", "2.zechwert", "3.zechwert", "4.zechwert", "5.zechwert", "6.zechwert"})
            QVERIFY(program.saveAs(path(name)));
        QVERIFY(program.main.close());
    }
    // The first program is gone, so this one can know the list only from the store. Of six saved
    // files the five newest remain and 1.zechwert has dropped out.
    Program program;
    QMenu *recent = program.find<QMenu>("mZuletzt");
    const QList<QAction *> items = recent->actions();
    QCOMPARE(items.size(), 5);
    QCOMPARE(items[0]->text(),
             QStringLiteral("&1 6.zechwert (") + m_files.path() + QStringLiteral(")"));
    QVERIFY(items[4]->text().startsWith(QStringLiteral("&5 2.zechwert")));
    // The order is 6, 5, 4, 3, 2, so this opens 4.zechwert and moves it to the front. The list
    // becomes 4, 6, 5, 3, 2, which is why 5.zechwert is third below. The actions are fetched again
    // each time rather than taken from the earlier copy.
    items[2]->trigger();
    QCOMPARE(program.files.filePath(), path("4.zechwert"));
    QVERIFY(recent->actions()[0]->text().startsWith(QStringLiteral("&1 4.zechwert")));

    // One that is gone says so and leaves the list.
    QVERIFY(QFile::remove(path("5.zechwert")));
    // Removing the file does not change the menu by itself; the entry goes only when choosing it
    // fails.
    QVERIFY(recent->actions()[2]->text().startsWith(QStringLiteral("&3 5.zechwert")));
    recent->actions()[2]->trigger();
    QCOMPARE(m_sink.messages.size(), 1u);
    QCOMPARE(recent->actions().size(), 4);
    QCOMPARE(program.files.filePath(), path("4.zechwert"));
}

void TestEveningFiles::csvExportIsTheToolsTable()
{
    Program program;
    program.addDrink(0, 9, 4);
    program.chosenPath = path("kurve.csv");
    QVERIFY(program.files.exportCsv());
    QCOMPARE(readAll(path("kurve.csv")),
             QByteArray::fromStdString(curveCsv(program.session.model())));
    // Guards against two equally empty tables passing the comparison above, and shows semicolons
    // between the fields with a decimal comma in the numbers.
    QVERIFY(readAll(path("kurve.csv")).contains("4;14:00;0,"));

    // The directory does not exist, so the file cannot be created. The export must return false
    // and report it once.
    program.chosenPath = path("fehlt/kurve.csv");
    QVERIFY(!program.files.exportCsv());
    QCOMPARE(m_sink.messages.size(), 1u);
}

int main(int argc, char **argv)
{
    // A main of its own is needed because the windows run here under desktop::Application, where
    // QTEST_MAIN would create Qt's own application object.
    desktop::Application app(argc, argv);
    // The tests close the main window and show it again. Without this, closing the last window
    // would ask the application to quit.
    QApplication::setQuitOnLastWindowClosed(false);
    TestEveningFiles test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_EveningFiles.moc"
