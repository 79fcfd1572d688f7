/*
 * Derives the colours the interface binds to from a single flag, m_darkTheme. The constructor
 * loads the flag from the preference store, and toggleTheme flips and stores it. One changed
 * signal serves all the properties, since they all depend on that flag.
 */
#pragma once

#include "theme/app_theme.h"

#include <QObject>

#include <memory>

namespace brimvale {

class PreferenceStore;

/// Light or dark theme, kept in the preference store under "theme".
class ThemeProvider final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ThemeProvider)
    Q_PROPERTY(bool darkTheme READ darkTheme NOTIFY changed)
    Q_PROPERTY(QColor primaryColor READ primaryColor NOTIFY changed)
    Q_PROPERTY(QColor focusColor READ focusColor NOTIFY changed)
    Q_PROPERTY(QColor hintColor READ hintColor NOTIFY changed)
    Q_PROPERTY(QColor textButtonColor READ textButtonColor NOTIFY changed)
public:
    explicit ThemeProvider(std::shared_ptr<PreferenceStore> preferences, QObject *parent = nullptr);

    [[nodiscard]] bool darkTheme() const { return m_darkTheme; }
    // Builds the palette anew at each call, so no cached colour can lag behind the flag.
    [[nodiscard]] AppTheme theme() const { return m_darkTheme ? AppTheme::darkTheme() : AppTheme::light(); }

    // The colours of the theme in force, for the toolkit.
    [[nodiscard]] QColor primaryColor() const { return theme().primaryColor; }
    [[nodiscard]] QColor focusColor() const { return theme().focusColor; }
    [[nodiscard]] QColor hintColor() const { return theme().hintColor; }
    [[nodiscard]] QColor textButtonColor() const { return theme().textButtonColor; }

    Q_INVOKABLE void toggleTheme();

signals:
    void changed();

private:
    void _loadCurrentTheme();

    std::shared_ptr<PreferenceStore> m_preferences;
    // Holds only until the constructor reads the store, which falls back to false: with nothing
    // stored, the theme is light.
    bool m_darkTheme = true;
};

} // namespace brimvale
