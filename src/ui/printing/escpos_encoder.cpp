/*
 * Turns the blocks of a roll document into one byte string of printer commands. encode() opens
 * with the reset and code page, adds the drawer pulse if asked, walks the blocks in order and ends
 * with feed and cut. Text is converted to one byte per character before it is measured, so a byte
 * count is a column count and wrap() can work on bytes. The helpers append to the same buffer and
 * put back any alignment, weight or size they changed, so the next block starts from plain
 * left-aligned text.
 */
#include "escpos_encoder.h"

#include <QPainter>

#include <algorithm>
#include <vector>

namespace brimvale {

namespace {

constexpr char kEsc = 0x1b;
constexpr char kGs = 0x1d;
// Works both ways: it ends a printed line in the output and marks a paragraph break in converted
// text.
constexpr char kLf = 0x0a;
// WPC1252 in the printer's code page table (ESC t n).
constexpr char kCodePageWpc1252 = 16;
// A gap of the roll becomes one line feed per this many points, at least one.
constexpr double kPointsPerFeed = 14;
// Headings from this size print at double width and height when they fit.
constexpr double kBigText = 16;
// A row's label gets its own lines when the value leaves it less room.
constexpr int kMinLabelRoom = 8;
constexpr int kFeedBeforeCut = 4;

// The explicit length keeps zero bytes inside a command; a constructor for C strings would stop at
// the first one.
QByteArray command(std::initializer_list<char> bytes) {
    return QByteArray(bytes.begin(), qsizetype(bytes.size()));
}

QByteArray bold(bool on) {
    return command({kEsc, 'E', char(on ? 1 : 0)});
}
QByteArray align(RollDocument::Align align) {
    return command({kEsc, 'a', char(align == RollDocument::Align::Centre ? 1 : 0)});
}
QByteArray size(bool big) {
    return command({kGs, '!', char(big ? 0x11 : 0x00)});
}

/// The WPC1252 bytes 0x80-0x9F that stand for characters outside Latin-1.
struct Special {
    char32_t unicode;
    // Unsigned because the values lie above 0x7F, where a signed char would make the braces a
    // narrowing error.
    unsigned char byte;
};
constexpr Special kSpecials[] = {
    {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86},
    {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C},
    {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95},
    {0x2013, 0x96}, {0x2014, 0x97}, {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B},
    {0x0153, 0x9C}, {0x017E, 0x9E}, {0x0178, 0x9F},
};

char codePageByte(char32_t c) {
    if (c == U'\n')
        return kLf;
    if (c == U'\t')
        return ' ';
    // A control character would reach the printer as a command, so only the line feed gets
    // through. 0x80-0x9F are controls in Unicode too, though WPC1252 uses those byte values for
    // printable signs.
    if (c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0))
        return '?';
    if (c <= 0xff)
        return char(c);
    for (const Special &special : kSpecials)
        if (special.unicode == c)
            return char(special.byte);
    return '?';
}

} // namespace

std::optional<ThermalPaper> ThermalPaper::ofWidth(int millimetres) {
    if (millimetres == 58)
        return ThermalPaper{58, 32, 384};
    if (millimetres == 80)
        return ThermalPaper{80, 48, 576};
    return std::nullopt;
}

// The reset comes first because it would undo a code page chosen before it.
QByteArray EscPosEncoder::start() {
    return command({kEsc, '@', kEsc, 't', kCodePageWpc1252});
}

QByteArray EscPosEncoder::drawerKick() {
    return command({kEsc, 'p', 0, 25, char(250)});
}

QByteArray EscPosEncoder::feedAndCut() {
    return command({kEsc, 'd', kFeedBeforeCut, kGs, 'V', 1});
}

QByteArray EscPosEncoder::toCodePage(const QString &text) {
    QByteArray out;
    // Composing first joins a letter and its accent: e plus U+0301 becomes é, one byte, not e and
    // '?'. UCS-4 makes a character outside the 16-bit range one '?' instead of two.
    const QList<uint> points = text.normalized(QString::NormalizationForm_C).toUcs4();
    out.reserve(points.size());
    for (const uint c : points)
        out.append(codePageByte(char32_t(c)));
    return out;
}

// Fills each line with as many words as fit. Runs of spaces shrink to one, since empty words are
// skipped, and each paragraph gives at least one line, so callers can count on a first line.
QList<QByteArray> EscPosEncoder::wrap(const QByteArray &text, int columns) {
    // With a width of 0 the splitting loop below would never advance.
    columns = std::max(1, columns);
    QList<QByteArray> lines;
    for (const QByteArray &paragraph : text.split(kLf)) {
        QByteArray line;
        for (const QByteArray &word : paragraph.split(' ')) {
            if (word.isEmpty())
                continue;
            if (!line.isEmpty() && line.size() + 1 + word.size() <= columns) {
                line += ' ' + word;
                continue;
            }
            if (!line.isEmpty())
                lines.append(line);
            // A word wider than the paper is split wherever the line ends.
            qsizetype from = 0;
            for (; word.size() - from > columns; from += columns)
                lines.append(word.mid(from, columns));
            // The rest, 1 to `columns` bytes, stays open for the next word: 25 bytes at 10 columns
            // give two full lines and a start of 5.
            line = word.mid(from);
        }
        lines.append(line);
    }
    return lines;
}

int EscPosEncoder::columnsOf(double points) const {
    return qRound(points * m_paper.columns / RollDocument::kContentWidth);
}

QByteArray EscPosEncoder::raster(const QImage &image, int widthDots) const {
    // At least one whole byte per row, at most the paper. The clamp needs a paper of 8 dots or
    // more.
    const int width = std::clamp(widthDots, 8, m_paper.dots);
    if (image.isNull() || image.width() == 0)
        return {};
    const int scaledHeight = std::max(1, qRound(double(image.height()) * width / image.width()));
    const QImage scaled = image.scaled(width, scaledHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Transparent parts are paper.
    QImage flat(scaled.size(), QImage::Format_RGB32);
    // A new QImage has undefined pixels, and drawing blends onto them, so the white must be there
    // first.
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, scaled);
    }
    const int height = flat.height();
    // Rounded up: 100 dots take 13 bytes, and the 4 spare bits stay 0, which is white.
    const int rowBytes = (width + 7) / 8;
    // Floyd-Steinberg: each dot's rounding error is spread over its
    // neighbours to the right and below, so greys keep their tone.
    std::vector<float> grey(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            grey[size_t(y) * size_t(width) + size_t(x)] = float(qGray(flat.pixel(x, y)));
    QByteArray bits(qsizetype(rowBytes) * height, '\0');
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float &dot = grey[size_t(y) * size_t(width) + size_t(x)];
            const bool black = dot < 128;
            // A grey of 100 prints black and passes on +100, so its neighbours turn lighter; 200
            // stays white and passes on -55, so they turn darker.
            const float error = dot - (black ? 0.f : 255.f);
            // The leftmost dot is the top bit: x = 10 sets 0x20 in the row's second byte.
            if (black)
                bits[y * rowBytes + x / 8] = char(uchar(bits[y * rowBytes + x / 8]) | (0x80 >> (x % 8)));
            auto spread = [&](int dx, int dy, float share) {
                const int nx = x + dx;
                const int ny = y + dy;
                if (nx >= 0 && nx < width && ny < height)
                    grey[size_t(ny) * size_t(width) + size_t(nx)] += error * share;
            };
            // The shares add up to one and go only to dots not yet visited. An error of 100 splits
            // into 43.75, 18.75, 31.25 and 6.25; what falls outside the image is dropped.
            spread(1, 0, 7.f / 16);
            spread(-1, 1, 3.f / 16);
            spread(0, 1, 5.f / 16);
            spread(1, 1, 1.f / 16);
        }
    }
    // Width in bytes, height in dots, low byte first: 384 dots are sent as 48, 0 and 300 rows as
    // 44, 1.
    QByteArray out = command({kGs, 'v', '0', 0, char(rowBytes & 0xff), char(rowBytes >> 8),
                              char(height & 0xff), char((height >> 8) & 0xff)});
    out += bits;
    return out;
}

void EscPosEncoder::text(QByteArray &out, const RollDocument::Block &block) const {
    const QByteArray bytes = toCodePage(block.text);
    // Double width halves the line: only a heading that fits on one line grows.
    const bool big = block.points >= kBigText && !bytes.contains(kLf) && bytes.size() <= m_paper.columns / 2;
    // Alignment takes effect only at the start of a line, so it is sent before the text, and put
    // back after the last line feed.
    out += align(block.align);
    if (block.bold)
        out += bold(true);
    if (big)
        out += size(true);
    for (const QByteArray &line : wrap(bytes, m_paper.columns))
        out += line + kLf;
    if (big)
        out += size(false);
    if (block.bold)
        out += bold(false);
    if (block.align != RollDocument::Align::Left)
        out += align(RollDocument::Align::Left);
}

void EscPosEncoder::row(QByteArray &out, const RollDocument::Block &block) const {
    // The indent takes half the paper at most, so labels and values always keep the other half.
    const int indent = std::clamp(columnsOf(block.indent), 0, m_paper.columns / 2);
    const int width = m_paper.columns - indent;
    const QByteArray margin(indent, ' ');
    const QByteArray label = toCodePage(block.text);
    const QByteArray value = toCodePage(block.value).replace(kLf, ' ');
    auto labelLine = [&](const QByteArray &line) -> QByteArray {
        return block.bold && !line.isEmpty() ? bold(true) + line + bold(false) : line;
    };
    auto valueText = [&](const QByteArray &text) -> QByteArray {
        return block.boldValue && !text.isEmpty() ? bold(true) + text + bold(false) : text;
    };
    // The 1 is the space between label and value. On 48 columns a value of 45 leaves 2: a label of
    // 2 still shares the line, a longer one does not.
    const int room = width - int(value.size()) - 1;
    if (value.isEmpty() || room >= std::min(int(label.size()), kMinLabelRoom)) {
        // The label wraps in what the value leaves; the value ends the first line.
        const QList<QByteArray> lines = wrap(label, value.isEmpty() ? width : std::max(1, room));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            out += margin + labelLine(lines[i]);
            if (i == 0 && !value.isEmpty())
                out += QByteArray(width - lines[i].size() - value.size(), ' ') + valueText(value);
            out += kLf;
        }
        return;
    }
    // A value too long to share a line: the label, then the value at the right edge.
    if (!label.isEmpty())
        for (const QByteArray &line : wrap(label, width))
            out += margin + labelLine(line) + kLf;
    for (const QByteArray &line : wrap(value, width))
        out += margin + QByteArray(width - line.size(), ' ') + valueText(line) + kLf;
}

QByteArray EscPosEncoder::encode(const RollDocument &roll, bool openDrawer) const {
    QByteArray out = start();
    if (openDrawer)
        out += drawerKick();
    for (const RollDocument::Block &block : roll.blocks()) {
        switch (block.kind) {
        case RollDocument::Block::Kind::Image:
            out += align(RollDocument::Align::Centre);
            out += raster(block.image, qRound(block.imageWidth * m_paper.dots / RollDocument::kContentWidth));
            out += align(RollDocument::Align::Left);
            break;
        case RollDocument::Block::Kind::Gap:
            // 20 points give 20 / 14 = 1.43, so one feed; 24 give two, and 5 still give one.
            out += QByteArray(std::max(1, qRound(block.points / kPointsPerFeed)), kLf);
            break;
        case RollDocument::Block::Kind::Text:
            text(out, block);
            break;
        case RollDocument::Block::Kind::Row:
            row(out, block);
            break;
        case RollDocument::Block::Kind::Rule:
            out += QByteArray(m_paper.columns, '-') + kLf;
            break;
        }
    }
    out += feedAndCut();
    return out;
}

} // namespace brimvale
