#pragma once

// Drives the real window by objectName: find items (pages, popups), click
// them, type into the focused field, wait for a page, save screenshots.
//
// Every look-up, click and screenshot first lets the window settle: no popup
// in its opening or closing transition, no page transition, and no item
// waiting for its polish. Item views lay out new rows at their polish (until
// then a row just made by a model reset sits at y = 0), and on a real window
// the polish comes with the next frame, not at once: a point mapped before it
// can belong to another row.

#include <QDir>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <algorithm>

namespace brimvale::test {

class WindowDriver {
public:
    explicit WindowDriver(QQuickWindow *window, QString screenshotDir = {})
        : m_window(window)
        , m_screenshotDir(std::move(screenshotDir)) {
        if (!m_screenshotDir.isEmpty())
            QDir().mkpath(m_screenshotDir);
    }

    [[nodiscard]] QQuickWindow *window() const { return m_window; }

    /// Waits until the window has settled (see above); whether it did
    /// within `timeoutMs`.
    bool settle(int timeoutMs = 15000) const {
        if (!QTest::qWaitFor([this] { return !inTransition(); }, timeoutMs))
            return false;
        return QQuickTest::qWaitForPolish(m_window, timeoutMs);
    }

    /// The visible item named `name`, anywhere in the window (popups included).
    [[nodiscard]] QQuickItem *find(const QString &name) const {
        (void)settle();
        return findIn(m_window->contentItem(), name);
    }

    /// Every visible item named `name` (popups not included), in tree order.
    [[nodiscard]] QList<QQuickItem *> findAll(const QString &name) const {
        (void)settle();
        QList<QQuickItem *> found;
        collect(m_window->contentItem(), name, found);
        return found;
    }

    /// The first visible item named `name` with a descendant whose text is `text`.
    [[nodiscard]] QQuickItem *findWithText(const QString &name, const QString &text) const {
        for (QQuickItem *item : findAll(name))
            if (hasText(item, text))
                return item;
        return nullptr;
    }

    /// The visible item named `name` inside `parent`.
    [[nodiscard]] static QQuickItem *findInside(QQuickItem *parent, const QString &name) { return findIn(parent, name); }

    /// Whether `item` or a descendant shows `text`.
    [[nodiscard]] static bool contains(QQuickItem *item, const QString &text) { return hasText(item, text); }

    /// Clicks the centre of `item` once the window has settled; false when
    /// it did not settle or the item is gone or hidden by then.
    [[nodiscard]] bool clickItem(QQuickItem *item) const {
        const QPointer<QQuickItem> target(item);
        if (!target || !settle() || !target || !target->isVisible())
            return false;
        // As a user would, scroll it into view first.
        if (revealInViews(target) && !settle())
            return false;
        if (!target)
            return false;
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
        return true;
    }

    /// Waits until `name` is visible.
    QQuickItem *waitFor(const QString &name, int timeoutMs = 15000) const {
        QQuickItem *item = nullptr;
        (void)QTest::qWaitFor([&] { return (item = find(name)) != nullptr; }, timeoutMs);
        return item;
    }

    /// Waits until the page `name` is shown and the page transition is over
    /// (a page stack in transition takes no input).
    QQuickItem *waitForPage(const QString &name, int timeoutMs = 15000) const {
        QQuickItem *page = waitFor(name, timeoutMs);
        QQuickItem *stack = find(QStringLiteral("pageStack"));
        if (page && stack)
            (void)QTest::qWaitFor([&] { return !stack->property("busy").toBool(); }, timeoutMs);
        return page;
    }

    /// Clicks the window at `point` (scene coordinates) once it has settled.
    [[nodiscard]] bool clickAt(QPoint point) const {
        if (!settle())
            return false;
        QTest::mouseClick(m_window, Qt::LeftButton, {}, point);
        return true;
    }

    /// Clicks the visible item named `name`; false when there is none.
    bool click(const QString &name) const { return clickItem(find(name)); }

    /// Clicks `name` and types `text` into what then has the focus.
    bool typeInto(const QString &name, const QString &text) const {
        if (!click(name))
            return false;
        typeText(text);
        return true;
    }

    /// Types `text` into what has the focus.
    void typeText(const QString &text) const {
        for (const QChar c : text)
            QTest::keyClick(m_window, c.toLatin1());
    }

    /// Saves the settled window as `<dir>/<name>.png`; the path, or empty.
    QString screenshot(const QString &name) const {
        if (m_screenshotDir.isEmpty() || !settle())
            return {};
        const QString path = m_screenshotDir + QLatin1Char('/') + name + QStringLiteral(".png");
        return m_window->grabWindow().save(path) ? path : QString();
    }

    /// What looks wrong in the settled window: visible texts that are elided
    /// or wrapped past their lines ("cut"), and visible items outside any
    /// scrolling view that reach past the window's edges ("outside"). One
    /// line per finding, naming the item by objectName or text.
    [[nodiscard]] QStringList layoutFindings() const {
        QStringList findings;
        if (settle())
            inspect(m_window->contentItem(), false, findings);
        return findings;
    }

private:
    /// Scrolls each view around `item` (innermost first) so that the item
    /// shows whole in it; whether any view moved.
    static bool revealInViews(QQuickItem *item) {
        bool moved = false;
        for (QQuickItem *view = item->parentItem(); view; view = view->parentItem()) {
            if (!view->inherits("QQuickFlickable"))
                continue;
            // In the view's own coordinates, so that views whose content
            // starts elsewhere than 0 (list views) are handled alike.
            const QRectF rect = item->mapRectToItem(view, QRectF(0, 0, item->width(), item->height()));
            const qreal contentY = view->property("contentY").toReal();
            const qreal origin = view->property("originY").toReal();
            const qreal most = origin + std::max(0.0, view->property("contentHeight").toReal() - view->height());
            qreal y = contentY;
            if (rect.bottom() > view->height())
                y += rect.bottom() - view->height();
            if (rect.top() < 0)
                y += rect.top();
            y = std::clamp(y, std::min(origin, most), most);
            if (y != contentY) {
                view->setProperty("contentY", y);
                moved = true;
            }
        }
        return moved;
    }

    static QString describe(const QQuickItem *item) {
        const QString text = item->property("text").toString();
        QString name = item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className())
                                                    : item->objectName();
        if (!text.isEmpty())
            name += QStringLiteral(" \"") + text.left(60) + QLatin1Char('"');
        return name;
    }
    void inspect(QQuickItem *item, bool scrolled, QStringList &findings) const {
        if (!item || !item->isVisible() || item->opacity() <= 0.0)
            return;
        if (item->property("truncated").toBool())
            findings << QStringLiteral("cut: ") + describe(item);
        if (!scrolled && item->width() > 0 && item->height() > 0) {
            const QRectF inScene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            const QRectF window(0, 0, m_window->width(), m_window->height());
            if (!window.adjusted(-1, -1, 1, 1).contains(inScene) && inScene.intersects(window) &&
                !item->property("text").toString().isEmpty())
                findings << QStringLiteral("outside: %1 at %2,%3 %4x%5")
                                .arg(describe(item))
                                .arg(inScene.x())
                                .arg(inScene.y())
                                .arg(inScene.width())
                                .arg(inScene.height());
        }
        // What sits in a scrolling view may lie beyond its viewport.
        const bool scrolls = scrolled || item->inherits("QQuickFlickable");
        const auto children = item->childItems();
        for (QQuickItem *child : children)
            inspect(child, scrolls, findings);
    }

    /// A popup of the window is opening or closing, or the page stack is
    /// moving between pages.
    [[nodiscard]] bool inTransition() const {
        if (QQuickItem *stack = findIn(m_window->contentItem(), QStringLiteral("pageStack")))
            if (stack->property("busy").toBool())
                return true;
        const auto moving = [](QObject *object) {
            return object->inherits("QQuickPopup") &&
                   object->property("visible").toBool() != object->property("opened").toBool();
        };
        const auto windowChildren = m_window->children();
        return std::any_of(windowChildren.begin(), windowChildren.end(), moving) ||
               popupMoving(m_window->contentItem(), moving);
    }
    template <class Test> static bool popupMoving(QQuickItem *item, const Test &moving) {
        const auto children = item->children();
        if (std::any_of(children.begin(), children.end(), moving))
            return true;
        const auto items = item->childItems();
        return std::any_of(items.begin(), items.end(), [&](QQuickItem *child) { return popupMoving(child, moving); });
    }

    static void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &found) {
        if (!item || !item->isVisible())
            return;
        if (item->objectName() == name)
            found.append(item);
        const auto children = item->childItems();
        for (QQuickItem *child : children)
            collect(child, name, found);
    }
    static bool hasText(QQuickItem *item, const QString &text) {
        if (item->property("text").toString() == text)
            return true;
        const auto children = item->childItems();
        return std::any_of(children.begin(), children.end(), [&](QQuickItem *child) { return hasText(child, text); });
    }

    static QQuickItem *findIn(QQuickItem *item, const QString &name) {
        if (!item)
            return nullptr;
        if (item->objectName() == name && item->isVisible())
            return item;
        // Popups are not items: they hang as plain objects off the overlay.
        for (QObject *child : item->children()) {
            if (qobject_cast<QQuickItem *>(child) || child->objectName() != name ||
                !child->property("visible").toBool())
                continue;
            if (auto *content = child->property("contentItem").value<QQuickItem *>())
                return content;
        }
        const auto children = item->childItems();
        for (QQuickItem *child : children)
            if (QQuickItem *found = findIn(child, name))
                return found;
        return nullptr;
    }

    QQuickWindow *m_window;
    QString m_screenshotDir;
};

} // namespace brimvale::test
