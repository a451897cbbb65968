// Median-cut palettes and nearest-colour mapping; deterministic so regenerating changes nothing.
#include "Palette.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace palette {

// Builds colour tables for pictures and maps pictures onto them. Histogram counts the colours in
// use, MedianCut keeps splitting the most rewarding box of colours until there are enough, and
// each box gives its mean as one entry. SharedPalette places such entries between two fixed groups
// of system colours, while OwnPalette uses them alone. ToIndexed then picks the nearest entry for
// each pixel, judged in Lab rather than RGB, and WithoutSpeckles can tidy the indexed result.
QList<QRgb> System16() {
    return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
            qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
            qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
            qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

// The first ten of the twenty colours Windows reserves in a 256-colour palette; SystemTail10 has
// the rest. SharedPalette counts on ten in each.
QList<QRgb> SystemHead10() {
    return {qRgb(0, 0, 0),       qRgb(128, 0, 0),    qRgb(0, 128, 0),   qRgb(128, 128, 0),
            qRgb(0, 0, 128),     qRgb(128, 0, 128),  qRgb(0, 128, 128), qRgb(192, 192, 192),
            qRgb(192, 220, 192), qRgb(166, 202, 240)};
}

QList<QRgb> SystemTail10() {
    return {qRgb(255, 251, 240), qRgb(160, 160, 164), qRgb(128, 128, 128), qRgb(255, 0, 0),
            qRgb(0, 255, 0),     qRgb(255, 255, 0),   qRgb(0, 0, 255),     qRgb(255, 0, 255),
            qRgb(0, 255, 255),   qRgb(255, 255, 255)};
}

namespace {

struct Sample {
    std::array<int, 3> rgb;
    long long count;
};

using Box = std::vector<Sample>;

std::vector<Sample> Histogram(const QList<QImage>& images) {
    // The ordered map hands the colours on in a fixed sequence, whatever order the pixels came in.
    std::map<QRgb, long long> counts;
    for (const QImage& source : images) {
        const QImage image = source.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) != 0) ++counts[image.pixel(x, y) & 0xffffff];
    }
    std::vector<Sample> samples;
    for (const auto& [rgb, count] : counts)
        samples.push_back({{qRed(rgb), qGreen(rgb), qBlue(rgb)}, count});
    return samples;
}

struct Spread {
    int channel = 0;
    // Starting below zero means the first channel is taken even when its range is 0. On a tie the
    // earlier channel stays.
    int range = -1;
};

// The box must not be empty, because the smallest and largest samples are read straight away.
Spread WidestChannel(const Box& box) {
    Spread widest;
    for (int c = 0; c < 3; ++c) {
        auto [lo, hi] = std::minmax_element(box.begin(), box.end(),
                                            [c](auto& a, auto& b) { return a.rgb[c] < b.rgb[c]; });
        if (hi->rgb[c] - lo->rgb[c] > widest.range) widest = {c, hi->rgb[c] - lo->rgb[c]};
    }
    return widest;
}

long long Weight(const Box& box) {
    long long total = 0;
    for (const Sample& s : box) total += s.count;
    return total;
}

// The box whose spread times weight is largest, or none when every box is a single colour.
std::optional<size_t> BoxToSplit(const std::vector<Box>& boxes) {
    std::optional<size_t> chosen;
    double bestScore = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
        // A box with one colour cannot be divided. Two or more distinct colours always differ in
        // some channel, so their score is above zero.
        if (boxes[i].size() < 2) continue;
        // The square root tempers sheer pixel count: a spread of 100 over 400 pixels scores 2000
        // and beats a spread of 30 over 2500 pixels, which scores 1500.
        const double score =
            double(WidestChannel(boxes[i]).range) * std::sqrt(double(Weight(boxes[i])));
        if (score > bestScore) {
            bestScore = score;
            chosen = i;
        }
    }
    return chosen;
}

// Halves a box at its weighted median along its widest channel.
std::pair<Box, Box> Split(Box box) {
    const int c = WidestChannel(box).channel;
    std::stable_sort(box.begin(), box.end(),
                     [c](const Sample& a, const Sample& b) { return a.rgb[c] < b.rgb[c]; });
    const long long half = Weight(box) / 2;
    long long seen = 0;
    size_t cut = 1;
    // Stopping at the last sample keeps both halves non-empty. Counts 5, 1, 2 have half 4 and cut
    // after the first; counts 1, 1, 6 never reach 4 in time and cut before the last.
    for (; cut < box.size() - 1; ++cut) {
        seen += box[cut - 1].count;
        if (seen >= half) break;
    }
    return {Box(box.begin(), box.begin() + cut), Box(box.begin() + cut, box.end())};
}

QRgb Mean(const Box& box) {
    double sum[3] = {0, 0, 0};
    double total = 0;
    for (const Sample& s : box) {
        for (int c = 0; c < 3; ++c) sum[c] += double(s.rgb[c]) * s.count;
        total += s.count;
    }
    // Adding 0.5 rounds to the nearest value, since the conversion to int truncates: 12.5 becomes
    // 13.
    return qRgb(int(sum[0] / total + 0.5), int(sum[1] / total + 0.5), int(sum[2] / total + 0.5));
}

QList<QRgb> MedianCut(std::vector<Sample> samples, int count) {
    std::vector<Box> boxes{std::move(samples)};
    while (int(boxes.size()) < count) {
        const std::optional<size_t> chosen = BoxToSplit(boxes);
        // Fewer distinct colours than slots; the remainder is filled with black below.
        if (!chosen) break;
        auto [low, high] = Split(std::move(boxes[*chosen]));
        // The lower half reuses the slot and the upper half goes to the end, so the number of
        // boxes grows by one each round.
        boxes[*chosen] = std::move(low);
        boxes.push_back(std::move(high));
    }
    QList<QRgb> colours;
    for (const Box& box : boxes) colours << Mean(box);
    // Sorted before the padding, so filler black stays at the end and the table still has the full
    // count.
    std::sort(colours.begin(), colours.end());
    while (colours.size() < count) colours << qRgb(0, 0, 0);
    return colours;
}

// Drops what a fixed colour already shows, so free slots go to the art's own shades.
std::vector<Sample> WithoutFixed(std::vector<Sample> samples, const QList<QRgb>& fixed) {
    // qRgb sets alpha to 255, as in the fixed lists, so the comparison depends on the colour
    // alone.
    std::erase_if(samples, [&fixed](const Sample& s) {
        return fixed.contains(qRgb(s.rgb[0], s.rgb[1], s.rgb[2]));
    });
    return samples;
}

struct Lab {
    double l, a, b;
};

double Linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double LabCurve(double t) {
    return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
}

// Undoes the sRGB curve, then scales by the D65 white point, so white comes out at lightness 100
// with a and b close to 0.
Lab ToLab(QRgb rgb) {
    const double r = Linear(qRed(rgb)), g = Linear(qGreen(rgb)), b = Linear(qBlue(rgb));
    const double x = LabCurve((0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047);
    const double y = LabCurve(0.2126 * r + 0.7152 * g + 0.0722 * b);
    const double z = LabCurve((0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883);
    return {116 * y - 16, 500 * (x - y), 200 * (y - z)};
}

// Lightness counts half, so a mid green goes to green rather than to the equally near olive:
// keeping the hue keeps the motif recognisable in few colours.
double Distance(const Lab& p, const Lab& q) {
    const double dl = p.l - q.l, da = p.a - q.a, db = p.b - q.b;
    // Left squared, as distances are only compared with each other. A lightness gap of 10 costs
    // 50, the same gap in a or b costs 100.
    return 0.5 * dl * dl + da * da + db * db;
}

}  // namespace

QList<QRgb> SharedPalette(const QList<QImage>& images) {
    const QList<QRgb> head = SystemHead10(), tail = SystemTail10();
    QList<QRgb> table = head;
    // 10 + 236 + 10 fills all 256 places, so the tail starts at index 246. MedianCut's padding is
    // what keeps it there.
    table << MedianCut(WithoutFixed(Histogram(images), head + tail), 256 - 20);
    table << tail;
    return table;
}

QList<QRgb> OwnPalette(const QImage& image, int count) {
    return MedianCut(Histogram({image}), count);
}

QImage ToIndexed(const QImage& source, const QList<QRgb>& table) {
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    QImage indexed(image.size(), QImage::Format_Indexed8);
    indexed.setColorTable(table);
    std::vector<Lab> entries;
    for (QRgb entry : table) entries.push_back(ToLab(entry));
    // Each distinct colour is matched against the table once; later pixels reuse the answer.
    std::map<QRgb, int> memo;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb rgb = image.pixel(x, y) | 0xff000000;
            auto found = memo.find(rgb);
            if (found == memo.end()) {
                const Lab lab = ToLab(rgb);
                // Only a strictly nearer entry replaces the best, so equal entries resolve to the
                // lowest index. Black thus goes to entry 0 of a shared palette, not to the
                // padding.
                int best = 0;
                for (int i = 1; i < int(entries.size()); ++i)
                    if (Distance(lab, entries[i]) < Distance(lab, entries[best])) best = i;
                found = memo.emplace(rgb, best).first;
            }
            indexed.setPixel(x, y, uint(found->second));
        }
    }
    return indexed;
}

QImage WithoutSpeckles(const QImage& indexed) {
    // Neighbours are read from the untouched input and changes go into the copy, so one repair
    // cannot set off another. Border pixels are skipped, as they lack four neighbours.
    QImage clean = indexed;
    for (int y = 1; y + 1 < indexed.height(); ++y) {
        for (int x = 1; x + 1 < indexed.width(); ++x) {
            const int self = indexed.pixelIndex(x, y);
            const std::array<int, 4> around{
                indexed.pixelIndex(x - 1, y), indexed.pixelIndex(x + 1, y),
                indexed.pixelIndex(x, y - 1), indexed.pixelIndex(x, y + 1)};
            // One equal neighbour is enough to keep a pixel, so thin horizontal and vertical lines
            // survive.
            if (std::count(around.begin(), around.end(), self) != 0) continue;
            for (int candidate : around) {
                // Neighbours 2, 2, 2, 7 turn a lone 5 into 2; with 2, 2, 7, 7 there is no clear
                // majority and it stays.
                if (std::count(around.begin(), around.end(), candidate) >= 3) {
                    clean.setPixel(x, y, uint(candidate));
                    break;
                }
            }
        }
    }
    return clean;
}

}  // namespace palette
