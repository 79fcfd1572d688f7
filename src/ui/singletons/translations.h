#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantList>

namespace brimvale::ui {

/// The texts of the pages in the counter's language: `Translations.get("login")`.
/// Also lists the offered languages and changes the language; after a change
/// `reloaded` is signalled and the pages are made again in the new texts.
class Translations final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString languageCode READ languageCode NOTIFY reloaded)
    Q_PROPERTY(QString localeName READ localeName NOTIFY reloaded)
public:
    using QObject::QObject;

    /// The text of `key` in the active table; empty (and logged) before one is loaded.
    Q_INVOKABLE QString get(const QString &key) const;
    /// The language of the active table ("en"); empty before one is loaded.
    [[nodiscard]] QString languageCode() const;
    /// The locale whose names of days and months (calendars, dates) are the
    /// counter's language, for `Qt.locale(Translations.localeName)`; English
    /// keeps the system's.
    [[nodiscard]] QString localeName() const;
    /// The offered languages, each as {code, name}, in the picker's order.
    Q_INVOKABLE QVariantList languages() const;
    /// Makes `code` the counter's language. Signals `reloaded` once its texts
    /// are in; a language that cannot be kept is told to the cashier.
    Q_INVOKABLE void choose(const QString &code);

signals:
    void reloaded();
};

} // namespace brimvale::ui
