#pragma once

// Drives the real window by objectName: find items (pages, popups), click
// them, type into the focused field, wait for a page, save screenshots.

#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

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

    /// The visible item named `name`, anywhere in the window (popups included).
    [[nodiscard]] QQuickItem *find(const QString &name) const { return findIn(m_window->contentItem(), name); }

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

    bool click(const QString &name) const {
        QQuickItem *item = find(name);
        if (!item)
            return false;
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
        return true;
    }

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

    /// Saves the window as `<dir>/<name>.png`; the path, or empty.
    QString screenshot(const QString &name) const {
        if (m_screenshotDir.isEmpty())
            return {};
        QTest::qWait(400); // let animations settle
        const QString path = m_screenshotDir + QLatin1Char('/') + name + QStringLiteral(".png");
        return m_window->grabWindow().save(path) ? path : QString();
    }

private:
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
