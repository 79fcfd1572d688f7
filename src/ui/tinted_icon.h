/*
 * Holds the loaded picture apart from its tinted copy, so a colour change needs no reload; both
 * setters refresh the copy before they emit their signal.
 */
#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QUrl>

namespace brimvale::ui {

/// A monochrome picture drawn in one colour, keeping its transparency.
class TintedIcon : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY sourceChanged)
public:
    explicit TintedIcon(QQuickItem *parent = nullptr);

    [[nodiscard]] QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor &color);
    // False until a source loads, and again after one fails; only setSource() changes it, so
    // sourceChanged serves as its notifier.
    [[nodiscard]] bool ready() const { return !m_image.isNull(); }

    void paint(QPainter *painter) override;

signals:
    void sourceChanged();
    void colorChanged();

private:
    void retint();

    QUrl m_source;
    QColor m_color = Qt::black;
    QImage m_image;
    // Null whenever m_image is, and then paint() draws nothing.
    QImage m_tinted;
};

} // namespace brimvale::ui
