// The board's pictures, the program icon and the About logo, all compiled into the program.
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

class PictureCatalogue {
  public:
    // A new picture of that name, or a null QImage when the name is not one of the 82.
    static QImage Lookup(const QString& name);
    static QIcon ProgramIcon();  // all icon sizes
    static QImage AboutLogo();   // the 120 x 31 GIF logo, with its transparency
};
