// Whether a name box shows its longest name whole: moving the cursor from the first letter to
// past the last moves it by the whole text's width, so nothing had to scroll out of view.
#pragma once

#include <QLineEdit>
#include <QString>

inline bool ShowsWholeWithWideLetters(QLineEdit& box) {
    const QString longest(box.maxLength(), u'W');
    box.setText(longest);
    // The box scrolls its text only when it paints.
    auto cursorAt = [&box](bool atEnd) {
        atEnd ? box.end(false) : box.home(false);
        box.repaint();
        return box.inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
    };
    const int start = cursorAt(false);
    const int end = cursorAt(true);
    return end - start == box.fontMetrics().horizontalAdvance(longest);
}
