// What the records dialogs share: caption, close button and type.
#include "RecordsDialog.h"

#include "Look.h"

namespace {

constexpr Qt::WindowFlags kFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

}  // namespace

RecordsDialog::RecordsDialog(const QString& caption, int clientWidth, int clientHeight,
                             QWidget* parent)
    : FixedDialog(parent, kFlags, clientWidth, clientHeight) {
    setWindowTitle(caption);
    setFont(Look::TextFont());
}
