// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/drawing/CalcPicture.h"

#include "bridge/QtText.h"
#include "core/Errors.h"
#include "core/SystemError.h"
#include "print/OutputFile.h"
#include "store/StoreFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <array>
#include <cstddef>
#include <cstdint>

namespace calc {
namespace {

constexpr int PaletteSize = 256;
// Qt spreads its 0..100 over zlib's levels 0..9; this is level 1. A diagram's
// long runs of one colour compress well even so, and the higher levels cost
// several times the time for a few kilobytes.
constexpr int FastestCompression = 11;

// Palette indexes by colour, in a small open-addressed table: a diagram's
// rows change colour every few pixels at the grid, and a general hash map
// costs more per lookup than the rest of the conversion.
class PaletteIndex {
public:
    PaletteIndex() { m_index.fill(-1); }

    // The colour's index, given the next free one if it is new; -1 when the
    // palette is full.
    int indexOf(QRgb colour)
    {
        for (std::size_t slot = slotOf(colour);; slot = (slot + 1) % Slots) {
            if (m_index[slot] < 0) {
                if (m_colours.size() == PaletteSize)
                    return -1;
                m_key[slot] = colour;
                m_index[slot] = static_cast<std::int16_t>(m_colours.size());
                m_colours.append(colour | 0xff000000u);
                return m_index[slot];
            }
            if (m_key[slot] == colour)
                return m_index[slot];
        }
    }

    const QList<QRgb> &colours() const { return m_colours; }

private:
    // Four times the palette, so that a probe seldom goes on.
    static constexpr std::size_t Slots = 4 * PaletteSize;

    static std::size_t slotOf(QRgb colour) { return (colour * 0x9E3779B1u) >> 22; }

    std::array<QRgb, Slots> m_key{};
    // -1 marks a free slot.
    std::array<std::int16_t, Slots> m_index;
    QList<QRgb> m_colours;
};

// The same pixels as an 8-bit palette image, a quarter of the data to filter
// and compress; a null image when the picture has more colours than fit.
QImage asPaletteImage(const QImage &picture)
{
    QImage indexed(picture.size(), QImage::Format_Indexed8);
    if (indexed.isNull() || picture.isNull())
        return {};
    PaletteIndex palette;
    QRgb current = *reinterpret_cast<const QRgb *>(picture.constScanLine(0));
    int currentIndex = palette.indexOf(current);
    // Asked once: each is a call into the library that the compiler cannot
    // move out of the loop, and per pixel it cost as much as the conversion.
    const int width = picture.width();
    const int height = picture.height();
    for (int y = 0; y < height; ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        uchar *out = indexed.scanLine(y);
        for (int x = 0; x < width; ++x) {
            if (in[x] != current) {
                current = in[x];
                currentIndex = palette.indexOf(current);
                if (currentIndex < 0)
                    return {};
            }
            out[x] = static_cast<uchar>(currentIndex);
        }
    }
    indexed.setColorTable(palette.colours());
    return indexed;
}

// The picture in the form that is quickest to write and decodes to the same
// pixels.
QImage fastestToWrite(const QImage &picture)
{
    if (picture.format() != QImage::Format_RGB32)
        return picture;
    const QImage indexed = asPaletteImage(picture);
    return indexed.isNull() ? picture : indexed;
}

[[noreturn]] void refuseOutputPath(const QString &option, const QString &path)
{
    throw ArgumentError(QStringLiteral("%1 '%2': die Datei kann nicht geschrieben werden")
                            .arg(option, path)
                            .toStdString());
}

} // namespace

QSize pictureSize(const CalcRequest &request, const AppSettings &settings)
{
    if (request.pictureSize)
        return snapDiagramSize(QSize(request.pictureSize->width, request.pictureSize->height));
    return snapDiagramSize(QSize(settings.DiagBdiag, settings.DiagHdiag));
}

QImage renderDiagram(PerMilleModel &model, const DiagramLook &look, QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    if (picture.isNull())
        throw core::UserError("Für das Bild ist nicht genug Speicher frei");
    paintDiagram(picture, model, look);
    return picture;
}

QString outputTarget(const QString &option, const QString &path)
{
    const std::optional<QString> file = print::outputFile(path);
    if (!file)
        refuseOutputPath(option, path);
    return *file;
}

void writeOutput(const QString &option, const QString &path, const QByteArray &bytes)
{
    const QString target = outputTarget(option, path);
    const int error = store::replaceFile(QFile::encodeName(target).toStdString(),
                                         std::string_view(bytes.constData(), bytes.size()));
    if (error != 0)
        throw core::UserError(
            QStringLiteral("%1 '%2': die Datei kann nicht geschrieben werden: %3")
                .arg(option, path, bridge::toQString(core::systemErrorText(error)))
                .toStdString());
}

QByteArray pngBytes(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setCompression(FastestCompression);
    if (!writer.write(fastestToWrite(picture)))
        throw core::UserError("Das Bild lässt sich nicht als PNG umwandeln");
    return bytes;
}

void savePng(const QImage &picture, const QString &path)
{
    writeOutput(QStringLiteral("--png"), path, pngBytes(picture));
}

} // namespace calc
