// Fits a two-player label ("name: pairs") into the room left of its progress bar.
#pragma once

#include <QString>

class QFontMetrics;

// The label's text shortened to `width` pixels: the name ends in "…" and the pair count after
// the last ": " always shows whole. A text that fits is returned as it is.
QString FitPlayerLabel(const QString& text, const QFontMetrics& metrics, int width);
