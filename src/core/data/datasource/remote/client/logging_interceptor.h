#pragma once

#include <QByteArray>
#include <QString>

namespace brimvale {

/// Sits in the client's request chain. It writes one short line per
/// exchange (method, path and status) to the debug log and never anything
/// else: no headers, no token, no bodies.
class LoggingInterceptor final {
public:
    explicit LoggingInterceptor(int maxCharactersPerLine = 200) : m_maxCharactersPerLine(maxCharactersPerLine) {}

    [[nodiscard]] int maxCharactersPerLine() const { return m_maxCharactersPerLine; }

    void onRequest(const QByteArray &method, const QString &path) const;
    void onResponse(const QByteArray &method, const QString &path, int statusCode, qint64 elapsedMs) const;
    void onError(const QByteArray &method, const QString &path, const QString &kind, qint64 elapsedMs) const;

private:
    void line(const QString &text) const;
    int m_maxCharactersPerLine;
};

} // namespace brimvale
