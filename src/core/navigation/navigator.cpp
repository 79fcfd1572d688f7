/*
 * Keeps the stack of open pages, dialogs and sheets and announces each change by signal, so that a
 * window can follow it. Every operation alters the stack first, then emits its specific signal if
 * it has one, and changed() last. Slots therefore see the new stack.
 */
#include "navigator.h"

#include "logging.h"

namespace brimvale {

QStringList Navigator::routes() const {
    QStringList names;
    for (const auto &route : m_stack)
        names << route.name;
    return names;
}

QString Navigator::currentPage() const {
    for (auto it = m_stack.crbegin(); it != m_stack.crend(); ++it)
        if (it->kind == Kind::Page)
            return it->name;
    return {};
}

QString Navigator::topRoute() const { return m_stack.isEmpty() ? QString() : m_stack.constLast().name; }

// Only overlays are announced with popped(); pages go silently, since homeSet replaces them all.
// With a page, a second page and a dialog open, popped(Dialog) is emitted once, then homeSet.
void Navigator::setHome(const QString &page, const QVariantMap &arguments) {
    // Dialogs and sheets close with the pages they stood on.
    while (!m_stack.isEmpty()) {
        const Kind kind = m_stack.takeLast().kind;
        if (kind != Kind::Page)
            emit popped(kind);
    }
    m_stack = {{page, Kind::Page}};
    emit homeSet(page, arguments);
    emit changed();
}

void Navigator::push(const QString &page, const QVariantMap &arguments) {
    qCDebug(lcUi) << "push" << page;
    m_stack.append({page, Kind::Page});
    emit pushed(page, arguments);
    emit changed();
}

// Does not emit changed(); the caller does that once its own step is done.
void Navigator::popOverlays() {
    while (!m_stack.isEmpty() && m_stack.constLast().kind != Kind::Page) {
        const Kind kind = m_stack.takeLast().kind;
        emit popped(kind);
    }
}

void Navigator::replace(const QString &page, const QVariantMap &arguments) {
    qCDebug(lcUi) << "replace with" << page;
    popOverlays();
    // An empty stack, as before the first setHome, simply gains the page.
    if (m_stack.isEmpty())
        m_stack.append({page, Kind::Page});
    else
        m_stack.last() = {page, Kind::Page};
    emit replaced(page, arguments);
    emit changed();
}

bool Navigator::pop() {
    // The bottom route stays, so a stack that has been filled is not emptied by going back.
    if (m_stack.size() <= 1) {
        qCDebug(lcUi) << "pop ignored on the last page";
        return false;
    }
    const Kind kind = m_stack.takeLast().kind;
    emit popped(kind);
    emit changed();
    return true;
}

void Navigator::showDialog(const QString &dialog, const QVariantMap &arguments) {
    m_stack.append({dialog, Kind::Dialog});
    emit dialogShown(dialog, arguments);
    emit changed();
}

void Navigator::showBottomSheet(const QString &sheet, const QVariantMap &arguments) {
    m_stack.append({sheet, Kind::BottomSheet});
    emit bottomSheetShown(sheet, arguments);
    emit changed();
}

void Navigator::routeDismissed(const QString &name) {
    // Only an overlay on top with this name is removed, so a report that arrives after pop() has
    // taken the route off does not remove the page beneath. No popped() follows, because the
    // window has already closed it.
    if (m_stack.isEmpty() || m_stack.constLast().kind == Kind::Page || m_stack.constLast().name != name)
        return;
    m_stack.removeLast();
    emit changed();
}

void Navigator::systemBack() {
    // An overlay closes even above a refusing page: with a dialog over LoginScreen, the first back
    // closes the dialog and the second emits backRefused.
    const bool overlayOnTop = !m_stack.isEmpty() && m_stack.constLast().kind != Kind::Page;
    if (!overlayOnTop && m_backRefusingPages.contains(currentPage())) {
        emit backRefused(currentPage());
        return;
    }
    pop();
}

} // namespace brimvale
