#pragma once

#include "data/model/language_model.h"
#include "utill/app_constants.h"

#include <QList>
#include <QObject>

namespace brimvale {

/// The offered languages, as the settings' language picker lists them.
class LanguageProvider final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LanguageProvider)
public:
    using QObject::QObject;
    [[nodiscard]] const QList<LanguageModel> &languages() const { return m_languages; }

signals:
    void changed();

private:
    QList<LanguageModel> m_languages = AppConstants::languages();
};

} // namespace brimvale
