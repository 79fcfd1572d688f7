#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace brimvale {

class PreferenceStore;

/// The sign written in front of every amount on the screens and receipts,
/// chosen in the settings and kept in the preference store under
/// "currency_sign" ("£" until another is chosen).
class CurrencySetting final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CurrencySetting)
    Q_PROPERTY(QString sign READ sign NOTIFY changed)
public:
    static constexpr const char *kKey = "currency_sign";
    static constexpr int kMaxLength = 3;

    /// Puts the kept sign in force (a kept sign that is not acceptable counts as none).
    explicit CurrencySetting(std::shared_ptr<PreferenceStore> preferences, QObject *parent = nullptr);

    [[nodiscard]] QString sign() const;
    /// Whether `sign` can stand in front of an amount: 1 to kMaxLength
    /// characters, none of them a digit, a blank, a sign or a point.
    [[nodiscard]] static bool isAcceptable(const QString &sign);
    /// Puts `sign` (trimmed) in force and keeps it; false, with nothing
    /// changed, when it is not acceptable.
    Q_INVOKABLE bool choose(const QString &sign);

signals:
    void changed();

private:
    std::shared_ptr<PreferenceStore> m_preferences;
};

} // namespace brimvale
