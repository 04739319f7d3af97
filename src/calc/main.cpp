#include "calc/Calc.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <memory>
#include <unistd.h>

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int index = 1; index < argc; ++index)
        arguments << QString::fromLocal8Bit(argv[index]);

    // Qt sees the program name only: a file name such as -platform is ours,
    // not an option of Qt's.
    int applicationArgc = 1;
    std::unique_ptr<QCoreApplication> application;
    if (calc::needsPicture(arguments)) {
        calc::useOffscreenUnlessChosen();
        application = std::make_unique<QGuiApplication>(applicationArgc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(applicationArgc, argv);
    }

    // Unbuffered, so that a failed write (a full disk) reaches the stream's status.
    QFile standardOutput;
    QFile standardError;
    standardOutput.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
    standardError.open(STDERR_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
    QTextStream out(&standardOutput);
    QTextStream err(&standardError);
    return calc::run(arguments, out, err);
}
