// Turns what a cell shows into a picture name of the catalogue.
#include "CellPictureName.h"

QString CellPictureName(const Face& face, const QString& backName) {
    switch (face.kind) {
        case Face::Kind::Picture:
            return QStringLiteral("BMP") + QString::number(face.picture);
        case Face::Kind::Empty:
            return QStringLiteral("EMPTY");
        case Face::Kind::Back:
            break;
    }
    return backName;
}
