/*
 * Turns a computed model into a diagram image and stores it as a PNG. The stored settings supply
 * the colours, the switches and, unless the request names one, the size; the diagram is then
 * painted into an in-memory image. Writing goes through a check of the target path, which follows
 * links and refuses anything that is not a regular file, and then through a temporary file that
 * replaces the target only on success.
 */
#include "calc/CalcPicture.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

namespace calc {
namespace {

[[noreturn]] void refuseOutputPath(const QString &option, const QString &path)
{
    throw ArgumentError(
        QStringLiteral("%1 '%2': die Datei kann nicht geschrieben werden").arg(option, path));
}

} // namespace

DiagramLook lookFromSettings(const AppSettings &settings)
{
    DiagramLook look;
    look.Grid = settings.DiagGrid;
    look.LimitLine = settings.DiagLine;
    look.GridColor = settings.clGrid;
    look.LimitLineColor = settings.clLine;
    look.ScalaBackColor = settings.clBack;
    look.LineColor = settings.clZech;
    look.FontColor = settings.clFont;
    look.BackColor = settings.clFontBack;
    look.ScalaColor = settings.clScala;
    look.Font = QFont(QStringLiteral("Arial"));
    // A size in pixels, unlike one in points, does not change with the resolution of the paint
    // device.
    look.Font.setPixelSize(11);
    return look;
}

QSize pictureSize(const CalcRequest &request, const AppSettings &settings)
{
    if (request.pictureSize)
        return snapDiagramSize(*request.pictureSize);
    return snapDiagramSize(QSize(settings.DiagBdiag, settings.DiagHdiag));
}

QImage renderDiagram(PerMilleModel &model, const DiagramLook &look, QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    // QImage reports a failed allocation as a null image, not by an exception. Its pixels start
    // out uninitialised, so paintDiagram has to cover the whole area.
    if (picture.isNull())
        throw platform::UserError(QStringLiteral("Für das Bild ist nicht genug Speicher frei"));
    paintDiagram(picture, model, look);
    return picture;
}

QString outputTarget(const QString &option, const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink()) {
        // Resolved here, so that the file checked is the file written.
        const QFileInfo target(info.canonicalFilePath());
        // A link whose target is gone has an empty canonical path, so it is refused here just like
        // a link to a folder.
        if (!target.isFile())
            refuseOutputPath(option, path);
        return target.filePath();
    }
    // A path that does not exist yet passes, since the file will be created; an existing folder or
    // device is refused.
    if (info.exists() && !info.isFile())
        refuseOutputPath(option, path);
    return info.absoluteFilePath();
}

void savePng(const QImage &picture, const QString &path)
{
    // An unfinished QSaveFile removes its temporary file, so a failure at any
    // step leaves nothing behind.
    const QString option = QStringLiteral("--png");
    QSaveFile file(outputTarget(option, path));
    // The format is named outright, so the file is a PNG whatever its extension.
    QImageWriter writer(&file, "png");
    // The commit misses a failure of the last buffered write.
    if (!file.open(QIODevice::WriteOnly) || !writer.write(picture) || !file.flush() ||
        !file.commit())
        refuseOutputPath(option, path);
}

} // namespace calc
