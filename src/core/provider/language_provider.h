#pragma once

#include "data/model/language_model.h"

#include <QList>
#include <QObject>

namespace brimvale {

/// The offered languages; no screen lists them yet, so it starts empty.
class LanguageProvider final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LanguageProvider)
public:
    using QObject::QObject;
    [[nodiscard]] const QList<LanguageModel> &languages() const { return m_languages; }

signals:
    void changed();

private:
    QList<LanguageModel> m_languages;
};

} // namespace brimvale
