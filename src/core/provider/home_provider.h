#pragma once

#include <QObject>

namespace brimvale {

/// State holder of the selling page; it keeps no state of its own.
class HomeProvider final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HomeProvider)
public:
    using QObject::QObject;

signals:
    void changed();
};

} // namespace brimvale
