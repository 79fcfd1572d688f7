#pragma once

#include <QObject>

namespace brimvale {

/// Points a page's `link` (a plain or guarded pointer) at `next`: the
/// receiver's connections to the old object go, and `connectTo(next)` makes
/// the new ones. False when the link already pointed there.
template <class Link, class T, class Connect>
bool relink(Link &link, T *next, QObject *receiver, Connect connectTo) {
    if (link == next)
        return false;
    if (link)
        QObject::disconnect(link, nullptr, receiver, nullptr);
    link = next;
    if (next)
        connectTo(next);
    return true;
}

} // namespace brimvale
