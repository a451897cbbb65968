// Writes every picture of the game into one folder; run by hand, its output is committed.
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <array>
#include <stdexcept>

#include "AboutLogo.h"
#include "CardBacks.h"
#include "CardFaces.h"
#include "Motifs.h"
#include "Palette.h"
#include "ProgramIcon.h"

namespace {

// QImage picks the format from the extension in `file`. A false return becomes an exception, which
// ends the run in main with exit code 1; files saved before it stay in the folder.
void Save(const QImage& image, const QDir& dir, const QString& file) {
    if (!image.save(dir.filePath(file)))
        throw std::runtime_error("cannot write " + dir.filePath(file).toStdString());
}

// Faces take one of three routes: the fixed 16 colours, a table of their own for 68, or one table
// shared by the rest. The sixteen-colour test comes first, so it would win for 68 too.
void WriteFaces(const QDir& out) {
    QList<QImage> shared;
    QList<int> sharedNumbers;
    for (int n = 1; n <= 75; ++n) {
        const int height = n == 68 ? 47 : 48;  // the one short card of the set
        const bool sixteen = motifs::IsSixteenColour(n);
        // Picture numbers start at 1 and the list at 0, so BMP75 reads entry 74 and the list needs
        // at least 75 entries.
        const motifs::Motif& motif = motifs::All()[n - 1];
        // `brighten` counts only for sixteen-colour faces; a smooth face ignores it.
        const faces::Edges edges = !sixteen         ? faces::Edges::Smooth
                                   : motif.brighten ? faces::Edges::HardBright
                                                    : faces::Edges::Hard;
        const QImage face = faces::Face(QString::fromUtf8(motif.emoji), height, edges);
        const QString file = QStringLiteral("BMP%1.bmp").arg(n);
        if (sixteen) {
            Save(palette::WithoutSpeckles(palette::ToIndexed(face, palette::System16())), out,
                 file);
        } else if (n == 68) {
            Save(palette::ToIndexed(face, palette::OwnPalette(face)), out, file);
        } else {
            // Held back, since the shared table can't be chosen until every face using it is
            // drawn. The two lists grow together, so the same index gives a face and its file
            // number.
            shared << face;
            sharedNumbers << n;
        }
    }
    // Changing one shared motif can shift the colours of all the other shared faces.
    const QList<QRgb> table = palette::SharedPalette(shared);
    for (int i = 0; i < shared.size(); ++i)
        Save(palette::ToIndexed(shared[i], table), out,
             QStringLiteral("BMP%1.bmp").arg(sharedNumbers[i]));
}

void WriteBacks(const QDir& out) {
    for (int n = 1; n <= 6; ++n)
        Save(palette::ToIndexed(backs::Back(n), palette::System16()), out,
             QStringLiteral("DECK%1.bmp").arg(n));
    Save(palette::ToIndexed(backs::Empty(), palette::System16()), out, QStringLiteral("EMPTY.bmp"));
}

// The given opaque colours plus one transparent entry, which every fully clear pixel takes.
QImage IndexedWithTransparency(const QImage& argb, const QList<QRgb>& opaque) {
    // Clear pixels get some opaque colour here and are overwritten below. Partly clear pixels keep
    // theirs and end up opaque.
    QImage indexed = palette::ToIndexed(argb, opaque);
    QList<QRgb> table = opaque;
    table << qRgba(0, 0, 0, 0);
    // The longer table must be in place before setPixel, which needs an index the table holds.
    // With 16 opaque colours the clear entry is index 16; with 255 it is 255, the most an 8-bit
    // index can hold.
    indexed.setColorTable(table);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(argb.pixel(x, y)) == 0) indexed.setPixel(x, y, uint(table.size() - 1));
    return indexed;
}

void WriteIcons(const QDir& out) {
    // The icon is painted without smoothing in system colours alone, so indexing loses no shades.
    for (int size : std::array{32, 48, 64, 128, 256})
        Save(IndexedWithTransparency(icon::ProgramIcon(size), palette::System16()), out,
             QStringLiteral("icon-%1.png").arg(size));
}

// Qt writes no GIF; ImageMagick only packs colours already chosen here, so the result is stable.
void WriteLogo(const QDir& out) {
    const QImage logo = logo::AboutLogo();
    // 255 colours leave room for the clear entry within GIF's limit of 256.
    const QImage indexed = IndexedWithTransparency(logo, palette::OwnPalette(logo, 255));
    // Deleted with its contents when the function ends, by return or exception, so it outlives the
    // convert run.
    QTemporaryDir temp;
    const QString png = temp.filePath(QStringLiteral("logo.png"));
    Save(indexed, QDir(temp.path()), QStringLiteral("logo.png"));
    const QStringList args{png, QStringLiteral("-dither"), QStringLiteral("None"),
                           QStringLiteral("GIF:") + out.filePath(QStringLiteral("logo.gif"))};
    // Waits for convert to finish. A program that can't be started or crashes also gives a nonzero
    // result.
    if (QProcess::execute(QStringLiteral("convert"), args) != 0)
        throw std::runtime_error("ImageMagick convert failed writing logo.gif");
}

// For choosing motifs: each candidate in true colour and in the 16 system colours, side by side.
void WriteCandidates(const QDir& out, const QStringList& emoji) {
    for (int i = 0; i < emoji.size(); ++i) {
        QImage pair(96, 48, QImage::Format_RGB32);
        QPainter painter(&pair);
        painter.drawImage(0, 0, faces::Face(emoji[i], 48, faces::Edges::Smooth));
        const QImage hard = faces::Face(emoji[i], 48, faces::Edges::Hard);
        painter.drawImage(48, 0, palette::ToIndexed(hard, palette::System16()));
        painter.end();
        // Numbered from zero in argument order, padded to three digits: the eighth emoji becomes
        // candidate-007.png.
        Save(pair, out, QStringLiteral("candidate-%1.png").arg(i, 3, 10, QLatin1Char('0')));
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before the application object, which loads the platform plugin; offscreen needs no
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // More than three means program, flag, folder and at least one emoji; the flag with only a
    // folder gets the usage text.
    const bool candidates = args.size() > 3 && args[1] == QStringLiteral("--candidates");
    if (args.size() != 2 && !candidates) {
        QTextStream(stderr)
            << "usage: quelvara_picture_generator OUTPUT_DIR\n"
               "       quelvara_picture_generator --candidates OUTPUT_DIR EMOJI...\n";
        return 2;
    }
    try {
        const QDir out(args[candidates ? 2 : 1]);
        if (!out.exists()) throw std::runtime_error("no such folder: " + out.path().toStdString());
        if (candidates) {
            WriteCandidates(out, args.mid(3));
            return 0;
        }
        WriteFaces(out);
        WriteBacks(out);
        WriteIcons(out);
        // Last, and the one step needing an outside program: if that fails, the other pictures are
        // already written.
        WriteLogo(out);
    } catch (const std::exception& error) {
        QTextStream(stderr) << "quelvara_picture_generator: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
