#pragma once

// Reads ESC/POS bytes back the way a receipt printer would act on them: a
// list of events (text lines with their bold part, alignment and size, rule
// lines, raster images with their size in dots, the cut, the drawer kick, the
// code page). Text is decoded through Qt's own windows-1252 codec, not
// through the encoder's table. Anything it does not know is an Unknown
// event, so a test sees a stray byte.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringDecoder>

namespace brimvale::test {

struct EscPosEvent {
    enum class Kind { Reset, CodePage, Text, Rule, Feed, Image, Cut, DrawerKick, Unknown };
    Kind kind = Kind::Unknown;
    /// Text and Rule: the line as printed (trailing blanks kept).
    QString text;
    /// Text: the characters printed in bold, in order.
    QString boldText;
    bool centred = false;
    /// Text: 2 for double width and height (GS ! 0x11).
    int scale = 1;
    /// Image: size in dots; CodePage: the table number; Feed: lines.
    int width = 0;
    int height = 0;
    int number = 0;
    /// Image: the rows' bytes.
    QByteArray bits;
};

class EscPosDecoder {
public:
    [[nodiscard]] static QList<EscPosEvent> decode(const QByteArray &bytes) {
        EscPosDecoder decoder(bytes);
        decoder.run();
        return decoder.m_events;
    }

    /// The text lines only (rules included), in order.
    [[nodiscard]] static QStringList lines(const QList<EscPosEvent> &events) {
        QStringList out;
        for (const EscPosEvent &event : events)
            if (event.kind == EscPosEvent::Kind::Text || event.kind == EscPosEvent::Kind::Rule)
                out << event.text;
        return out;
    }

    [[nodiscard]] static int count(const QList<EscPosEvent> &events, EscPosEvent::Kind kind) {
        return int(std::count_if(events.begin(), events.end(),
                                 [kind](const EscPosEvent &e) { return e.kind == kind; }));
    }

private:
    explicit EscPosDecoder(const QByteArray &bytes)
        : m_bytes(bytes) {}

    [[nodiscard]] bool has(qsizetype n) const { return m_at + n <= m_bytes.size(); }
    [[nodiscard]] uchar byte(qsizetype offset) const { return uchar(m_bytes[m_at + offset]); }

    void unknown(uchar b) {
        flushIfPending();
        EscPosEvent event;
        event.kind = EscPosEvent::Kind::Unknown;
        event.number = b;
        m_events << event;
        ++m_at;
    }

    void flushIfPending() {
        if (!m_line.isEmpty())
            endLine();
    }

    void endLine() {
        QStringDecoder codec("windows-1252");
        EscPosEvent event;
        event.text = codec.isValid() ? codec.decode(m_line) : QString::fromLatin1(m_line);
        QStringDecoder boldCodec("windows-1252");
        event.boldText = boldCodec.isValid() ? boldCodec.decode(m_bold) : QString::fromLatin1(m_bold);
        event.centred = m_centred;
        event.scale = m_scale;
        const bool rule = m_line.size() >= 8 && m_line.count('-') == m_line.size();
        event.kind = rule ? EscPosEvent::Kind::Rule : EscPosEvent::Kind::Text;
        m_events << event;
        m_line.clear();
        m_bold.clear();
    }

    void simple(EscPosEvent::Kind kind, int number, qsizetype length) {
        flushIfPending();
        EscPosEvent event;
        event.kind = kind;
        event.number = number;
        m_events << event;
        m_at += length;
    }

    void run() {
        while (m_at < m_bytes.size()) {
            const uchar b = byte(0);
            if (b == 0x0a) {
                endLine();
                ++m_at;
            } else if (b == 0x1b && has(2)) {
                esc();
            } else if (b == 0x1d && has(2)) {
                gs();
            } else if (b >= 0x20) {
                m_line += char(b);
                if (m_boldOn)
                    m_bold += char(b);
                ++m_at;
            } else {
                unknown(b);
            }
        }
        flushIfPending();
    }

    void esc() {
        switch (byte(1)) {
        case '@':
            m_boldOn = false;
            m_centred = false;
            m_scale = 1;
            simple(EscPosEvent::Kind::Reset, 0, 2);
            return;
        case 't':
            if (has(3))
                return simple(EscPosEvent::Kind::CodePage, byte(2), 3);
            break;
        case 'E':
            if (has(3)) {
                m_boldOn = byte(2) & 1;
                m_at += 3;
                return;
            }
            break;
        case 'a':
            if (has(3)) {
                m_centred = byte(2) == 1;
                m_at += 3;
                return;
            }
            break;
        case 'd':
            if (has(3))
                return simple(EscPosEvent::Kind::Feed, byte(2), 3);
            break;
        case 'p':
            if (has(5) && byte(2) == 0)
                return simple(EscPosEvent::Kind::DrawerKick, byte(3), 5);
            break;
        }
        unknown(byte(0));
    }

    void gs() {
        switch (byte(1)) {
        case '!':
            if (has(3)) {
                const uchar size = byte(2);
                m_scale =
                    size == 0x11 ? 2 : (size == 0 ? 1 : -int(size)); // any other mix is reported as such
                m_at += 3;
                return;
            }
            break;
        case 'V':
            if (has(3))
                return simple(EscPosEvent::Kind::Cut, byte(2), 3);
            break;
        case 'v':
            if (has(8) && byte(2) == '0') {
                const int rowBytes = byte(4) | (byte(5) << 8);
                const int rows = byte(6) | (byte(7) << 8);
                if (has(8 + qsizetype(rowBytes) * rows)) {
                    flushIfPending();
                    EscPosEvent event;
                    event.kind = EscPosEvent::Kind::Image;
                    event.width = rowBytes * 8;
                    event.height = rows;
                    event.centred = m_centred;
                    event.bits = m_bytes.mid(m_at + 8, qsizetype(rowBytes) * rows);
                    m_events << event;
                    m_at += 8 + qsizetype(rowBytes) * rows;
                    return;
                }
            }
            break;
        }
        unknown(byte(0));
    }

    QByteArray m_bytes;
    qsizetype m_at = 0;
    QList<EscPosEvent> m_events;
    QByteArray m_line;
    QByteArray m_bold;
    bool m_boldOn = false;
    bool m_centred = false;
    int m_scale = 1;
};

} // namespace brimvale::test
