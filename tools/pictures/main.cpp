// Writes every picture of the game into one folder; run by hand, its output is committed.
#include "AboutLogo.h"
#include "CardBacks.h"
#include "CardFaces.h"
#include "Motifs.h"
#include "Palette.h"
#include "ProgramIcon.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <array>
#include <stdexcept>

namespace {

void Save(const QImage& image, const QDir& dir, const QString& file) {
    if (!image.save(dir.filePath(file)))
        throw std::runtime_error("cannot write " + dir.filePath(file).toStdString());
}

void WriteFaces(const QDir& out) {
    QList<QImage> shared;
    QList<int> sharedNumbers;
    for (int n = 1; n <= 75; ++n) {
        const int height = n == 68 ? 47 : 48;  // the one short card of the set
        const QImage face = faces::Face(QString::fromUtf8(motifs::All()[n - 1].emoji), height);
        const QString file = QStringLiteral("BMP%1.bmp").arg(n);
        if (motifs::IsSixteenColour(n)) {
            Save(palette::ToIndexed(face, palette::System16()), out, file);
        } else if (n == 68) {
            Save(palette::ToIndexed(face, palette::OwnPalette(face)), out, file);
        } else {
            shared << face;
            sharedNumbers << n;
        }
    }
    const QList<QRgb> table = palette::SharedPalette(shared);
    for (int i = 0; i < shared.size(); ++i)
        Save(palette::ToIndexed(shared[i], table), out, QStringLiteral("BMP%1.bmp").arg(sharedNumbers[i]));
}

void WriteBacks(const QDir& out) {
    for (int n = 1; n <= 6; ++n)
        Save(palette::ToIndexed(backs::Back(n), palette::System16()), out, QStringLiteral("DECK%1.bmp").arg(n));
    Save(palette::ToIndexed(backs::Empty(), palette::System16()), out, QStringLiteral("EMPTY.bmp"));
}

// The 16 colours plus one transparent entry.
QImage IndexedWithTransparency(const QImage& argb, const QList<QRgb>& opaque) {
    QImage indexed = palette::ToIndexed(argb, opaque);
    QList<QRgb> table = opaque;
    table << qRgba(0, 0, 0, 0);
    indexed.setColorTable(table);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(argb.pixel(x, y)) == 0) indexed.setPixel(x, y, uint(table.size() - 1));
    return indexed;
}

void WriteIcons(const QDir& out) {
    for (int size : std::array{32, 48, 64, 128, 256})
        Save(IndexedWithTransparency(icon::ProgramIcon(size), palette::System16()), out,
             QStringLiteral("icon-%1.png").arg(size));
}

// Qt writes no GIF; ImageMagick only packs colours already chosen here, so the result is stable.
void WriteLogo(const QDir& out) {
    const QImage logo = logo::AboutLogo();
    const QImage indexed = IndexedWithTransparency(logo, palette::OwnPalette(logo, 255));
    QTemporaryDir temp;
    const QString png = temp.filePath(QStringLiteral("logo.png"));
    Save(indexed, QDir(temp.path()), QStringLiteral("logo.png"));
    const QStringList args{png, QStringLiteral("-dither"), QStringLiteral("None"),
                           QStringLiteral("GIF:") + out.filePath(QStringLiteral("logo.gif"))};
    if (QProcess::execute(QStringLiteral("convert"), args) != 0)
        throw std::runtime_error("ImageMagick convert failed writing logo.gif");
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: quelvara_picture_generator OUTPUT_DIR\n";
        return 2;
    }
    try {
        const QDir out(args[1]);
        if (!out.exists()) throw std::runtime_error("no such folder: " + args[1].toStdString());
        WriteFaces(out);
        WriteBacks(out);
        WriteIcons(out);
        WriteLogo(out);
    } catch (const std::exception& error) {
        QTextStream(stderr) << "quelvara_picture_generator: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
